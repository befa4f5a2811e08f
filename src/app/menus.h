// Menus: the main window's menu bar and its three popup menus ("右键文件子夹", "右键ziz",
// "右键版本目录"). Every item is a QAction whose objectName is its ActionId and whose parent
// is the window; the window's ActionTable holds it under that id for MainWindow::action.
// What an item does is wired elsewhere.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

// The window's named actions (menu items, popup items, the toolbar's own buttons) by ActionId.
using ActionTable = QHash<QByteArray, QAction*>;

class Menus : public QObject {
    Q_OBJECT
public:
    // Adds every item to `actions`.
    Menus(QMainWindow* window, ActionTable& actions);

    QMenu* tabPopup() const { return m_tabPopup; }         // "右键文件子夹"
    QMenu* editorPopup() const { return m_editorPopup; }   // "右键ziz"
    QMenu* callJumpMenu() const { return m_callJump; }     // "跳转CALL文件", popped up alone
    QMenu* txtJumpMenu() const { return m_txtJump; }       // "跳转TXT文件", popped up alone
    QMenu* versionTreePopup() const { return m_versionPopup; } // "右键版本目录"

private:
    QMenu* m_tabPopup = nullptr;
    QMenu* m_editorPopup = nullptr;
    QMenu* m_callJump = nullptr;
    QMenu* m_txtJump = nullptr;
    QMenu* m_versionPopup = nullptr;
};
