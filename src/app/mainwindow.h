// MainWindow: "窗口", the workbench's main window: the left tool pane "选择夹1", the document
// area "文件选择夹" with the editor, the bottom tool pane "分组框1", the splitter bars, the
// menus, the toolbar "工具条1" and the status bar "状态条1". Creating it runs the start-up:
// config.dat, the path boxes, the editor set-up, the first document and the version path.
// Feature controllers are handed the window and reach its controls through the typed
// accessors below and its actions by ActionId.
#pragma once

#include "app/appservices.h"
#include "app/features.h"
#include "app/panelayout.h"

#include <QByteArray>
#include <QHash>
#include <QMainWindow>
#include <memory>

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
class QListView;
class QMenu;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class SplitterBar;
class WindowPlacement;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // When the start-up's last steps run: in the constructor, or once the window has painted
    // for the first time (what that paint does not show: the views of the hidden left pages,
    // the editor and the document workspace; then the toolbar's pictures, the feature
    // controllers, the editor set-up, the first document and the version path; startedUp says
    // when they are done). Until then editor(), workspace(), versionTree() and wordList() are
    // null.
    enum class FinishStart { Immediately, AfterFirstPaint };

    // The window of the run's services, which must outlive it.
    explicit MainWindow(AppServices& services, FinishStart finish = FinishStart::Immediately,
                        QWidget* parent = nullptr);
    // A window with services of its own, built on `startDirectory` (where the data folder and
    // config.dat live), as main() would build them.
    MainWindow(Platform& platform, const QString& startDirectory, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppServices& services() const { return m_services; }
    Platform& platform() const { return m_services.platform(); }
    AppState& state() { return m_services.state(); }
    Config& config() { return m_services.config(); }
    DocumentWorkspace* workspace() const { return m_workspace; }
    CodeEditor* editor() const { return m_editor; }
    // The feature controllers, as installFeatures made them.
    const Features& features() const { return m_features; }

    // The action with that ActionId (menu item, toolbar button or popup item).
    QAction* action(const char* id) const;
    // A feature's own action, found by action() under its objectName from then on.
    void registerAction(QAction* action);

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
    QTreeWidget* commonTree() const { return m_commonTree; }        // "树_常用操作"
    QTreeView* versionTree() const { return m_versionTree; }        // "树_版本目录"
    QLineEdit* wordSearchBox() const { return m_wordSearch; }       // "搜索框"
    QListView* wordList() const { return m_wordList; }              // "树_脚本词库"
    QComboBox* versionPathBox() const { return m_versionCombo; }    // "编辑_版本路径"
    QComboBox* engineBox() const { return m_engineCombo; }          // "组合_版本引擎"
    QComboBox* materialPathBox() const { return m_materialCombo; }  // "组合_素材目录"
    QLineEdit* chosenPathBox() const { return m_chosenPath; }       // "编辑框_自选路径"
    // A page of the bottom pane by its tab text ("系统配置", "常用操作", "游戏命令",
    // "手动开区", "复制游戏配置"); null for another text.
    QWidget* bottomPage(const QString& title) const;
    // The rows of controls on the pages "系统配置" (rows 0 and 1, inside "分组框3") and
    // "常用操作" (rows 0 and 1): a feature adds its buttons with addToRow. The other pages
    // are empty and take whatever layout their feature gives them.
    QBoxLayout* bottomRow(const QString& page, int row) const;
    void addToRow(const QString& page, int row, QWidget* widget);

    // Pane sizes and the layout of every pane for the current client size.
    const PaneSizes& paneSizes() const { return m_paneSizes; }
    // Where the tool windows open (remembered through the session).
    WindowPlacement* placement();
    void setPaneSizes(const PaneSizes& sizes)
    {
        m_paneSizes = sizes;
        layoutPanes();
    }
    void layoutPanes();
    void toggleLeftPane();
    void toggleBottomPane();

    // Opens each file in a tab, as a drop on the window does.
    void openDroppedFiles(const QStringList& paths);

signals:
    // The start-up is over: the editor is set up, the first document open, the version path
    // taken.
    void startedUp();
    // The user confirmed closing the window; the documents are still open.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Windows of the main window (tool windows) are placed over it when they first show.
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start(FinishStart finish);
    void finishStart();
    void buildPanes();
    void buildHiddenViews();
    void buildDocumentArea();
    void buildSystemPage();
    void buildCommonPage();
    void wireActions();
    void wireDocumentActions();
    void readSettings();
    void connectSettingEditors();
    void chooseFolder();
    void layoutPage(QWidget* page);

    std::unique_ptr<AppServices> m_ownServices; // only when the window built its own
    AppServices& m_services;
    Platform& m_platform;
    AppState& m_state;
    Config& m_config;
    PaneSizes m_paneSizes;
    PaneLayout m_layout;
    Features m_features;
    QHash<QByteArray, QAction*> m_actions; // by ActionId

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
    QTreeWidget* m_commonTree = nullptr;
    QTreeView* m_versionTree = nullptr;
    QLineEdit* m_wordSearch = nullptr;
    QListView* m_wordList = nullptr;
    CodeEditor* m_editor = nullptr;
    DocumentWorkspace* m_workspace = nullptr;
    FileDropTarget* m_dropTarget = nullptr;
    WindowPlacement* m_placement = nullptr;
};
