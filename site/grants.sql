-- What the workbench's database account may do on the website's database: exactly what its
-- statements need, table by table, and column by column where it reads a table in part or
-- updates it. No DDL, no GRANT, no other table or database. site/README.md explains it.
--
-- @DB@ is the website's database, @CLIENT@ the workbench's account ('user'@'host').
-- scripts/site applies this file to the demo website and the tests to their scratch copies.

-- Script word library: load, the administration list, add, modify (the four texts), delete.
GRANT SELECT, INSERT, DELETE ON `@DB@`.`dy_jiaobenciku_field` TO @CLIENT@;
GRANT UPDATE (`suoshuwenzi`, `suoshujieshi`, `suoshuyinqing`, `suoshutiaojian`)
  ON `@DB@`.`dy_jiaobenciku_field` TO @CLIENT@;
GRANT SELECT (`id`), DELETE ON `@DB@`.`dy_jiaobenciku` TO @CLIENT@;

-- Accounts: sign-in (the digest is compared by the server), the member level and balance,
-- and the balance written by a purchase. E-mail, registration date and the rest stay unread.
GRANT SELECT (`uid`, `username`, `password`, `salt`, `groupid`, `money`)
  ON `@DB@`.`pp_user` TO @CLIENT@;
GRANT UPDATE (`money`) ON `@DB@`.`pp_user` TO @CLIENT@;

-- Store categories and products, helper tools and content files: read only.
GRANT SELECT ON `@DB@`.`pp_category` TO @CLIENT@;
GRANT SELECT ON `@DB@`.`pp_cms_products` TO @CLIENT@;

-- Purchases: counted, looked up and added; never changed or removed.
GRANT SELECT, INSERT ON `@DB@`.`pp_cms_book` TO @CLIENT@;
