<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>会员中心 - Korvane演示网站</title></head>
<body>
<h1>会员中心</h1>
<p>这是本地演示网站：注册和充值在这里不会真正进行。</p>
<p>演示账号和密码见项目的 README。</p>
<p><a href="/">返回首页</a></p>
</body></html>
