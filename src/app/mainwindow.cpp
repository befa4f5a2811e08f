// Placeholder main window: the full window (panes, menus, toolbar, start-up) replaces it.
#include "app/mainwindow.h"

#include "app/features.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"

#include <QAction>
#include <QTabWidget>

MainWindow::MainWindow(Platform& platform, const QString& startDirectory, QWidget* parent)
    : QMainWindow(parent), m_platform(platform)
{
    m_state.startDirectory = startDirectory;
    setWindowTitle(QString::fromUtf8("Korvane传奇编辑器"));
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QString::fromUtf8("文件选择夹"));
    m_editor = new CodeEditor(tabs);
    tabs->addTab(m_editor, QString());
    setCentralWidget(tabs);
    m_workspace = new DocumentWorkspace(tabs, m_editor, platform, this);
    resize(923, 614);
    installFeatures(*this);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::action(const char* id) const
{
    return findChild<QAction*>(QString::fromLatin1(id));
}
