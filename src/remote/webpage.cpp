/*
 * Holds the paths of three website pages, and OpenWebPage, which appends a page path to the
 * configured website address and hands the joined text to the platform to open.
 */
#include "remote/webpage.h"

#include "common/platform.h"

namespace WebPage {
QString registration() { return QStringLiteral("/member/index.php?u=public-register"); }
QString recharge() { return QStringLiteral("/member/index.php?u=record-order"); }
QString customizeHelp() { return QStringLiteral("/26_4.html"); }
} // namespace WebPage

bool OpenWebPage(Platform& platform, const QString& websiteUrl, const QString& page)
{
    // The address and path are joined by plain concatenation, so an address ending in "/" gives
    // two slashes before the page.
    return platform.openPath(websiteUrl + page);
}
