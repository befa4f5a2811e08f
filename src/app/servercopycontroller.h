// ServerCopyController: the page "手动开区", the batch-update window and the copies into the
// material folder, reached from the tab menu ("复制文件到临时素材文件夹", "添加到批量更新",
// "添加所有文件到批量更新"), the version tree's "复制到临时素材目录" and the common-operations
// item "多区批量更新". One batch-update window at a time: opening it again brings it forward.
#pragma once

#include <QObject>
#include <QPointer>

#include "versions/batchupdatewindow.h"

class MainWindow;
class NewServerPage;
class VersionTree;

namespace filework {
class JobRunner;
}

class ServerCopyController : public QObject {
    Q_OBJECT
public:
    // `versionTree` gives the item last right-clicked for "复制到临时素材目录"; it may be null.
    ServerCopyController(MainWindow& window, VersionTree* versionTree);

    NewServerPage* newServerPage() const { return m_page; }
    BatchUpdateWindow* batchUpdateWindow() const { return m_batch; }

    // Opens the batch-update window, or brings the open one forward.
    BatchUpdateWindow* openBatchUpdate();
    void AddCurrentDocumentToBatch();
    void AddAllDocumentsToBatch();
    void CopyToMaterialFolder(const QString& source);

signals:
    void materialCopyFinished();

private:
    void addDocumentToBatch(int number);

    MainWindow& m_window;
    VersionTree* m_versionTree;
    NewServerPage* m_page = nullptr;
    QPointer<BatchUpdateWindow> m_batch;
    filework::JobRunner* m_materialRunner;
};
