// MainWindow: "窗口", the workbench's main window with its panes, menus, toolbar and status
// bar. Feature controllers find its controls by objectName and its actions by ActionId.
#pragma once

#include "app/appstate.h"

#include <QMainWindow>

class CodeEditor;
class DocumentWorkspace;
class Platform;
class QAction;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `startDirectory` is where the data folder and config.dat live.
    MainWindow(Platform& platform, const QString& startDirectory, QWidget* parent = nullptr);
    ~MainWindow() override;

    Platform& platform() const { return m_platform; }
    AppState& state() { return m_state; }
    DocumentWorkspace* workspace() const { return m_workspace; }
    CodeEditor* editor() const { return m_editor; }

    // The action with that ActionId (menu item, toolbar button or popup item).
    QAction* action(const char* id) const;

private:
    Platform& m_platform;
    AppState m_state;
    CodeEditor* m_editor = nullptr;
    DocumentWorkspace* m_workspace = nullptr;
};
