// MainWindow: "窗口", the workbench's main window: the left tool pane "选择夹1", the document
// area "文件选择夹" with the editor, the bottom tool pane "分组框1", the splitter bars, the
// menus, the toolbar "工具条1" and the status bar "状态条1". Creating it runs the start-up:
// config.dat, the path boxes, the editor set-up, the first document and the version path.
// Feature controllers find its controls by objectName and its actions by ActionId.
#pragma once

#include "app/appstate.h"
#include "app/config.h"
#include "app/panelayout.h"

#include <QMainWindow>
#include <functional>

class CodeEditor;
class DocumentWorkspace;
class FileDropTarget;
class MainToolBar;
class Menus;
class Platform;
class QAction;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class SplitterBar;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `startDirectory` is where the data folder and config.dat live.
    MainWindow(Platform& platform, const QString& startDirectory, QWidget* parent = nullptr);
    ~MainWindow() override;

    Platform& platform() const { return m_platform; }
    AppState& state() { return m_state; }
    Config& config() { return m_config; }
    DocumentWorkspace* workspace() const { return m_workspace; }
    CodeEditor* editor() const { return m_editor; }

    // The action with that ActionId (menu item, toolbar button or popup item).
    QAction* action(const char* id) const;

    // Popup menus: "右键文件子夹", "右键ziz" with its submenus "跳转CALL文件" and
    // "跳转TXT文件" (each may be popped up alone), "右键版本目录".
    QMenu* tabPopup() const;
    QMenu* editorPopup() const;
    QMenu* callJumpMenu() const;
    QMenu* txtJumpMenu() const;
    QMenu* versionTreePopup() const;

    MainToolBar* toolBar1() const { return m_toolBar; }
    QTabWidget* leftPane() const { return m_leftPane; }     // "选择夹1"
    QTabWidget* bottomPane() const { return m_bottomPane; } // "分组框1"
    // A page of the bottom pane by its tab text ("系统配置", "常用操作", "游戏命令",
    // "手动开区", "复制游戏配置"); null for another text.
    QWidget* bottomPage(const QString& title) const;
    // The rows of controls on the pages "系统配置" (rows 0 and 1, inside "分组框3") and
    // "常用操作" (rows 0 and 1): a feature adds its buttons with addToRow. The other pages
    // are empty and take whatever layout their feature gives them.
    QBoxLayout* bottomRow(const QString& page, int row) const;
    void addToRow(const QString& page, int row, QWidget* widget);

    // Part of the start-up and of "浏览": takes the version path from "编辑_版本路径". The
    // version tree installs its own operation here; until one is installed the path is
    // stored in VersionPath and under "版本路径".
    void setApplyVersionPath(std::function<void()> apply) { m_applyVersionPath = std::move(apply); }
    void applyVersionPath();

    // Pane sizes and the layout of every pane for the current client size.
    const PaneSizes& paneSizes() const { return m_paneSizes; }
    void layoutPanes();
    void toggleLeftPane();
    void toggleBottomPane();

    // Opens each file in a tab, as a drop on the window does.
    void openDroppedFiles(const QStringList& paths);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanes();
    void buildSystemPage();
    void buildCommonPage();
    void wireActions();
    void readSettings();
    void connectSettingEditors();
    void chooseFolder();
    void layoutPage(QWidget* page);

    Platform& m_platform;
    AppState m_state;
    Config m_config;
    PaneSizes m_paneSizes;
    PaneLayout m_layout;
    std::function<void()> m_applyVersionPath;

    Menus* m_menus = nullptr;
    MainToolBar* m_toolBar = nullptr;
    QWidget* m_client = nullptr;
    QTabWidget* m_leftPane = nullptr;
    QTabWidget* m_bottomPane = nullptr;
    QTabWidget* m_documents = nullptr;
    SplitterBar* m_splitter1 = nullptr;
    SplitterBar* m_splitter2 = nullptr;
    QWidget* m_group2 = nullptr;
    QWidget* m_group3 = nullptr;
    QComboBox* m_versionCombo = nullptr;
    QComboBox* m_engineCombo = nullptr;
    QComboBox* m_materialCombo = nullptr;
    QLineEdit* m_chosenPath = nullptr;
    CodeEditor* m_editor = nullptr;
    DocumentWorkspace* m_workspace = nullptr;
    FileDropTarget* m_dropTarget = nullptr;
};
