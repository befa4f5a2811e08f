/*
 * Connects the main window's tab-menu and version-tree actions to the batch-update window, the
 * "手动开区" page and a background job that copies one file into the material folder. The constructor
 * places the page in its bottom-page host, connects each action the window provides, and handles
 * the job runner's finished signal. CopyToMaterialFolder disables both copy-to-material actions
 * once a job starts; the finished handler enables them again, warns with any failures and emits
 * materialCopyFinished. Batch additions go through openBatchUpdate, which makes the window on
 * first use and reuses it while it exists.
 */
#include "app/servercopycontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "editor/documentworkspace.h"
#include "versions/batchupdate.h"
#include "versions/batchupdatewindow.h"
#include "versions/newserverpage.h"
#include "versions/versiontree.h"

#include <QAction>
#include <QVBoxLayout>

ServerCopyController::ServerCopyController(MainWindow& window, VersionTree* versionTree)
    : QObject(&window), m_window(window), m_versionTree(versionTree),
      m_materialRunner(new filework::JobRunner(this))
{
    setObjectName(QStringLiteral("serverCopyController"));
    AppState& state = window.state();
    if (QWidget* host = window.bottomPage(u8("手动开区"))) {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        // The lambda reads versionPath each time it is called, so the page sees later changes to
        // it, not the value at construction.
        m_page = new NewServerPage(window.platform(), [&state] { return state.versionPath; }, host);
        layout->addWidget(m_page);
    }

    using namespace ActionId;
    // Actions the window does not provide are skipped; the connection uses this controller as
    // context, so it ends when the controller is destroyed.
    auto on = [this, &window](const char* id, auto slot) {
        if (QAction* action = window.action(id))
            connect(action, &QAction::triggered, this, slot);
    };
    on(TabAddToBatch, [this] { AddCurrentDocumentToBatch(); });
    on(TabAddAllToBatch, [this] { AddAllDocumentsToBatch(); });
    on(TabCopyToMaterial, [this] {
        const DocumentWorkspace* docs = m_window.workspace();
        // Document numbers start at 1 and 0 means no current document; an untitled document has no
        // file on disk, so the user gets a message instead.
        if (docs && docs->currentNumber() > 0 && !docs->document(docs->currentNumber()).untitled)
            CopyToMaterialFolder(docs->currentPathText());
        else
            m_window.platform().message(u8("当前文档尚未保存，没有可复制的文件"));
    });
    on(VersionCopyToMaterial, [this] {
        // An empty path leaves nothing to copy, so the action then does nothing.
        if (m_versionTree && !m_versionTree->ContextItemPath().isEmpty())
            CopyToMaterialFolder(m_versionTree->ContextItemPath());
    });
    // Enables again both actions that CopyToMaterialFolder disabled, then warns only when the
    // failure text is not empty.
    connect(m_materialRunner, &filework::JobRunner::finished, this, [this](const filework::JobReport& report) {
        for (const char* id : {TabCopyToMaterial, VersionCopyToMaterial}) {
            if (QAction* action = m_window.action(id))
                action->setEnabled(true);
        }
        const QString failures = versions::FailureListText(report);
        if (!failures.isEmpty())
            m_window.platform().message(failures, Platform::defaultCaption(), Platform::Buttons::Ok,
                                        Platform::Icon::Warning, &m_window);
        emit materialCopyFinished();
    });
}

BatchUpdateWindow* ServerCopyController::openBatchUpdate()
{
    // m_batch is a QPointer, so it becomes null once the window is deleted, and the next call
    // makes a new one.
    if (!m_batch) {
        AppState& state = m_window.state();
        m_batch = new BatchUpdateWindow(m_window.platform(), [&state] { return state.versionPath; }, &m_window);
    }
    // Showing, raising and activating together bring an already open window to the front.
    m_batch->show();
    m_batch->raise();
    m_batch->activateWindow();
    return m_batch;
}

void ServerCopyController::addDocumentToBatch(int number)
{
    const DocumentWorkspace* docs = m_window.workspace();
    // The number must be a valid 1-based index into the workspace; both add paths pass one.
    const OpenDocument& document = docs->document(number);
    if (document.untitled)
        return;  // an untitled document has no file to copy
    openBatchUpdate()->addSourceEntry(document.pathText);
}

void ServerCopyController::AddCurrentDocumentToBatch()
{
    const DocumentWorkspace* docs = m_window.workspace();
    if (!docs || docs->currentNumber() == 0)
        return;
    // Unlike addDocumentToBatch, which returns silently on an untitled document, this path tells
    // the user why nothing happened.
    if (docs->document(docs->currentNumber()).untitled) {
        m_window.platform().message(u8("当前文档尚未保存，不能添加到批量更新"));
        return;
    }
    addDocumentToBatch(docs->currentNumber());
}

void ServerCopyController::AddAllDocumentsToBatch()
{
    DocumentWorkspace* docs = m_window.workspace();
    if (!docs)
        return;
    for (int number = 1; number <= docs->count(); ++number) {
        // Held by value, so it stays valid while OpenInTab below changes the workspace.
        const OpenDocument document = docs->document(number);
        if (document.untitled)
            continue;
        // Each document's tab becomes current in turn; the last one stays selected.
        docs->OpenInTab(paths::native(document.pathText));
        addDocumentToBatch(number);
    }
}

void ServerCopyController::CopyToMaterialFolder(const QString& source)
{
    const AppState& state = m_window.state();
    const versions::CopyRequest request = versions::MaterialCopyRequest(source, state.versionPath, state.materialPath);
    // When start returns false the actions stay enabled.
    if (!m_materialRunner->start(versions::CopyPathsJob({request})))
        return;
    // Disabled until the finished handler in the constructor enables them, so no second copy can
    // be requested from either menu meanwhile.
    for (const char* id : {ActionId::TabCopyToMaterial, ActionId::VersionCopyToMaterial}) {
        if (QAction* action = m_window.action(id))
            action->setEnabled(false);
    }
}
