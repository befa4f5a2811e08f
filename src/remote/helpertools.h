// Helper tools: programs and files the workbench runs from the material folder, fetched from
// the website when they are missing. HelperTools owns the download settings record and the
// Downloader of the run; RunHelperTool is the one way any command starts such a file.
#pragma once

#include "remote/downloader.h"
#include "remote/downloadsettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class DownloadWindow;
struct RemoteSettings;
class Platform;
class QWidget;

// The two product lists searched by file name: helper tools (cid 24) and content files (cid 47).
enum class ProductList { Tools, Contents };

// One product row as the lookups read it.
struct ProductRow {
    int id = 0;
    QString title;
    QString downPan;
};

// The rows of a product list in server order; no value when the database cannot be reached.
using ProductSource = std::function<std::optional<QList<ProductRow>>(ProductList)>;

// Reads a product list from the website's database, in server order; no value when the
// database cannot be reached. The connection lives for this one read.
std::optional<QList<ProductRow>> ReadProductList(const RemoteSettings& settings, ProductList list);

// The `down_pan` of the first product of `list` whose title is `fileName`, byte for byte;
// empty when none matches or the database cannot be reached.
QString FindDownloadAddress(const ProductSource& source, const QString& fileName,
                            ProductList list);

namespace helpertexts {
QString askFetch(const QString& fileName);                          // "…不存在，是否远程加载"
QString badFileName(const QString& fileName);
QString askOpenFetched(const QString& fileName, const QString& address);
} // namespace helpertexts

class HelperTools : public QObject {
    Q_OBJECT
public:
    // `materialPath` gives MaterialPath at the time of each request.
    HelperTools(Platform& platform, ProductSource source, std::function<QString()> materialPath,
                QObject* parent = nullptr);

    // The parent of the progress window (the main window).
    void setWindowParent(QWidget* parent) { m_windowParent = parent; }

    DownloadSettings& settings() { return m_settings; }
    Downloader& downloader() { return m_downloader; }
    QString pendingAddress() const { return m_pendingAddress; }
    QString pendingFileName() const { return m_pendingFileName; }

    // Opens `fileName` from MaterialPath; when it is missing, offers to fetch it from `list`.
    void RunHelperTool(const QString& fileName, ProductList list = ProductList::Tools);

    // Fetches `address` into MaterialPath as `fileName` in the modal progress window; a file
    // that arrived is opened when the user agrees.
    void OpenDownloadWindow(const QString& address, const QString& fileName,
                            ProductList list = ProductList::Tools);

    // "网站服务器": opens the version's web folder, points the web server's INI at it and runs
    // the web server.
    void OpenWebServer(const QString& versionPath);

signals:
    // The progress window is open and its transfer (if any) started; it closes when done.
    void downloadWindowOpened(DownloadWindow* window);

private:
    Platform& m_platform;
    ProductSource m_source;
    std::function<QString()> m_materialPath;
    DownloadSettings m_settings;
    Downloader m_downloader;
    QWidget* m_windowParent = nullptr;
    QString m_pendingAddress;
    QString m_pendingFileName;
};
