/*
 * Opens helper files from the material folder and fetches missing ones from the website.
 * RunHelperTool checks the name, opens a file that already exists, and otherwise asks before
 * looking up its address. OpenDownloadWindow runs the modal progress window with the shared
 * settings and Downloader; after a successful fetch it asks again and goes back through
 * RunHelperTool to open the file. FindDownloadAddress searches the rows that a ProductSource
 * yields, and ReadProductList is one such source backed by RemoteDb. OpenWebServer writes the web
 * server's INI and then runs the server the same way.
 */
#include "remote/helpertools.h"

#include "common/gbk.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/profilefile.h"
#include "common/u8.h"
#include "filework/outsidename.h"
#include "remote/downloadwindow.h"
#include "remote/remotedb.h"
#include "remote/sqlstatements.h"

QString FindDownloadAddress(const ProductSource& source, const QString& fileName,
                            ProductList list)
{
    // An empty source function yields no address, just as an unreachable database does.
    if (!source)
        return QString();
    const std::optional<QList<ProductRow>> rows = source(list);
    if (!rows)
        return QString();
    for (const ProductRow& row : *rows) {
        // The first row whose title equals the name exactly, case included, wins. Later duplicates
        // are ignored.
        if (row.title == fileName)
            return row.downPan;
    }
    return QString();
}

namespace helpertexts {

QString askFetch(const QString& fileName) { return fileName + u8("不存在，是否远程加载"); }

QString badFileName(const QString& fileName)
{
    return u8("“") + fileName + u8("”不是有效的文件名，不能放入素材目录");
}

QString askOpenFetched(const QString& fileName, const QString& address)
{
    return fileName + u8(" 已下载完毕\n来源：") + address + u8("\n是否打开此文件？");
}

} // namespace helpertexts

HelperTools::HelperTools(Platform& platform, ProductSource source,
                         std::function<QString()> materialPath, QObject* parent)
    : QObject(parent), m_platform(platform), m_source(std::move(source)),
      m_materialPath(std::move(materialPath))
{
}

void HelperTools::RunHelperTool(const QString& fileName, ProductList list)
{
    // A name from a product title or a tree item must stay inside the material folder.
    if (!filework::IsPlainName(fileName)) {
        // Rejected names stop here, before any path is built from them.
        m_platform.message(helpertexts::badFileName(fileName));
        return;
    }
    const QString material = m_materialPath();
    if (!paths::existsIgnoringCase(material))
        EnsureDirectory(material);
    // An empty result means the file was not found, which leads to the fetch offer.
    const QString existing = paths::resolveExisting(paths::join(material, fileName));
    if (!existing.isEmpty()) {
        m_platform.openPath(existing);
        return;
    }
    // Any answer other than Yes ends the request.
    if (m_platform.message(helpertexts::askFetch(fileName), Platform::defaultCaption(),
                           Platform::Buttons::YesNo, Platform::Icon::None)
        != Platform::Answer::Yes)
        return;
    // The address may be empty (no matching title, or no rows). The window's begin() then reports
    // it as a missing download link instead of starting anything.
    OpenDownloadWindow(FindDownloadAddress(m_source, fileName, list), fileName, list);
}

void HelperTools::OpenDownloadWindow(const QString& address, const QString& fileName,
                                     ProductList list)
{
    // An empty name is let through so the window can report it as the missing-file-name state.
    if (!fileName.isEmpty() && !filework::IsPlainName(fileName)) {
        m_platform.message(helpertexts::badFileName(fileName));
        return;
    }
    m_pendingAddress = address;
    m_pendingFileName = fileName;
    const QString target = paths::join(m_materialPath(), fileName);
    // The window lives on this stack frame and shares m_settings and m_downloader with every other
    // fetch. exec() blocks until it closes.
    DownloadWindow window(m_settings, m_downloader, address, fileName, target, m_windowParent);
    // The pointer is valid only until this function returns.
    emit downloadWindowOpened(&window);
    window.exec();
    // Failed or refused fetches end here. The window has already shown the reason.
    if (window.progress().state() != DownloadProgress::State::Succeeded)
        return;
    // Downloaded code is run only when the person has seen its name and origin.
    if (m_platform.message(helpertexts::askOpenFetched(fileName, address),
                           Platform::defaultCaption(), Platform::Buttons::YesNo,
                           Platform::Icon::None)
        == Platform::Answer::Yes)
        RunHelperTool(fileName, list);
}

// The web folder is opened with OpenPathOrCreate before the INI is written. The server is then
// started through RunHelperTool, so a missing server executable is offered for fetching like any
// other tool.
void HelperTools::OpenWebServer(const QString& versionPath)
{
    const QString webFolder = paths::join(versionPath, u8("网站"));
    OpenPathOrCreate(m_platform, webFolder);
    // The INI lives in the material folder; make sure it can be written even before the
    // web server itself was ever fetched.
    const QString material = m_materialPath();
    if (!paths::existsIgnoringCase(material))
        EnsureDirectory(material);
    const QString iniName = u8("EasyWebSvr.ini");
    QString ini = paths::resolveExisting(paths::join(material, iniName));
    if (ini.isEmpty())
        ini = paths::resolveExistingPrefix(paths::join(material, iniName));
    QString root = paths::resolveExisting(webFolder);
    if (root.isEmpty())
        root = paths::resolveExistingPrefix(webFolder);
    // Points the INI's RootDir at the resolved web folder before the server is started.
    ProfileFile(ini).write(u8("WebServer"), u8("RootDir"), root);
    RunHelperTool(u8("简易网站服务器.exe"), ProductList::Tools);
}

std::optional<QList<ProductRow>> ReadProductList(const RemoteSettings& settings, ProductList list)
{
    RemoteDb db(settings);
    // An unreachable database gives no value. A query that fails after connecting gives an empty
    // list instead, because its empty result has zero rows.
    if (!db.open())
        return std::nullopt;
    // Only Contents selects the content-file statement; every other list reads the helper tools.
    RemoteResult result = db.query(list == ProductList::Contents ? SqlStatements::contentFiles()
                                                                 : SqlStatements::helperTools());
    QList<ProductRow> rows;
    const quint32 count = static_cast<quint32>(result.rowCount());
    for (quint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        QByteArray title;
        QByteArray address;
        // A column that cannot be read leaves id at 0 or the text empty, and the row is still
        // appended. Title and address are decoded from GBK.
        result.readInt("id", id);
        result.readText("title", title);
        result.readText("down_pan", address);
        rows.append({id, gbk::decode(title), gbk::decode(address)});
        // Advances the cursor. The loop itself is bounded by the row count taken above.
        result.nextRow();
    }
    result.free();
    db.close();
    return rows;
}
