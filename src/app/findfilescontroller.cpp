/*
 * Opens the cross-file find and replace window from the version-find action, building it once and
 * reusing it while it exists.
 */
#include "app/findfilescontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "editor/documentworkspace.h"
#include "versions/findreplacewindow.h"

#include <QAction>

FindFilesController::FindFilesController(MainWindow& window) : QObject(&window), m_window(window)
{
    if (QAction* action = m_window.action(ActionId::VersionFind))
        connect(action, &QAction::triggered, this, &FindFilesController::open);
}

void FindFilesController::open()
{
    // QPointer becomes null when the window is destroyed, so a deleted window is simply built anew
    // here.
    if (!m_findWindow) {
        m_findWindow = new FindReplaceWindow(m_window.platform(), &m_window);
        connect(m_findWindow, &FindReplaceWindow::openFileRequested, this,
                [this](const QString& path) { m_window.workspace()->OpenInTab(path); });
    }
    // Set on every opening, not only at creation, so the path follows the current version.
    m_findWindow->setVersionPath(m_window.state().versionPath);
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
}
