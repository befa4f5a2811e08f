-- The website's tables that the workbench reads and writes, as the website keeps them:
-- GBK text throughout. Loaded into an empty database by scripts/site and by the tests.

DROP TABLE IF EXISTS `dy_jiaobenciku`;
CREATE TABLE `dy_jiaobenciku` (
  `id` int unsigned NOT NULL,
  `title` varchar(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

-- One script command of the word library. New numbers are chosen by the program (largest + 1).
DROP TABLE IF EXISTS `dy_jiaobenciku_field`;
CREATE TABLE `dy_jiaobenciku_field` (
  `aid` int unsigned NOT NULL,
  `suoshuwenzi` varchar(255) NOT NULL DEFAULT '',
  `suoshujieshi` varchar(2000) DEFAULT NULL,
  `suoshuyinqing` varchar(20) NOT NULL DEFAULT '',
  `suoshutiaojian` varchar(10) NOT NULL DEFAULT '',
  `suoshukaifang` tinyint unsigned NOT NULL DEFAULT 1,
  `suoshurenwu` int unsigned NOT NULL DEFAULT 0,
  PRIMARY KEY (`aid`),
  KEY `suoshukaifang` (`suoshukaifang`),
  KEY `suoshurenwu` (`suoshurenwu`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

-- Accounts. password = md5(md5(password) + salt), lower-case hexadecimal.
DROP TABLE IF EXISTS `pp_user`;
CREATE TABLE `pp_user` (
  `uid` int unsigned NOT NULL AUTO_INCREMENT,
  `username` varchar(50) NOT NULL,
  `password` char(32) NOT NULL DEFAULT '',
  `salt` varchar(10) NOT NULL DEFAULT '',
  `groupid` smallint unsigned NOT NULL DEFAULT 4,
  `money` decimal(10,2) NOT NULL DEFAULT 0.00,
  `email` varchar(100) NOT NULL DEFAULT '',
  `regdate` int unsigned NOT NULL DEFAULT 0,
  PRIMARY KEY (`uid`),
  UNIQUE KEY `username` (`username`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

DROP TABLE IF EXISTS `pp_category`;
CREATE TABLE `pp_category` (
  `cid` smallint unsigned NOT NULL AUTO_INCREMENT,
  `mid` tinyint unsigned NOT NULL DEFAULT 0,
  `upid` smallint unsigned NOT NULL DEFAULT 0,
  `name` varchar(50) NOT NULL DEFAULT '',
  `listorder` smallint unsigned NOT NULL DEFAULT 0,
  PRIMARY KEY (`cid`),
  KEY `mid_upid` (`mid`, `upid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

-- Products: material sold in the store (store categories), helper tools (cid 24) and
-- content files fetched by name (cid 47).
DROP TABLE IF EXISTS `pp_cms_products`;
CREATE TABLE `pp_cms_products` (
  `id` int unsigned NOT NULL AUTO_INCREMENT,
  `cid` smallint unsigned NOT NULL DEFAULT 0,
  `title` varchar(255) NOT NULL DEFAULT '',
  `pic` varchar(255) NOT NULL DEFAULT '',
  `down_pan` varchar(500) NOT NULL DEFAULT '',
  `intro` text,
  `price` decimal(10,2) NOT NULL DEFAULT 0.00,
  PRIMARY KEY (`id`),
  KEY `cid` (`cid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

-- Purchases (cid 18).
DROP TABLE IF EXISTS `pp_cms_book`;
CREATE TABLE `pp_cms_book` (
  `cid` smallint unsigned NOT NULL DEFAULT 18,
  `id` int unsigned NOT NULL DEFAULT 0,
  `order_id` varchar(30) NOT NULL DEFAULT '',
  `pid` int unsigned NOT NULL DEFAULT 0,
  `uid` int unsigned NOT NULL DEFAULT 0,
  KEY `pid_uid` (`pid`, `uid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
