// OpenWebPage: a page of the website in the user's browser. The website's address is a
// setting (RemoteSettings::websiteUrl); the pages are paths below it.
#pragma once

#include <QString>

class Platform;

namespace WebPage {
QString registration(); // "/member/index.php?u=public-register"
QString recharge();     // "/member/index.php?u=record-order"
QString customizeHelp(); // "/26_4.html"
} // namespace WebPage

bool OpenWebPage(Platform& platform, const QString& websiteUrl, const QString& page);
