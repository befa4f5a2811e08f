// EditCommandsController: wires the editor commands into the main window: find and replace
// (menu "&S.搜索" and the toolbar), the right-click navigation popups "跳转CALL文件" and
// "跳转TXT文件" of "右键ziz", and the bottom pane's "注释", "去注释" and "脚本染色:" with the
// colour box "NPC颜色".
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>

class QAction;

class FindController;
class MainWindow;
class QLineEdit;
class QMenu;

class EditCommandsController : public QObject {
    Q_OBJECT
public:
    explicit EditCommandsController(MainWindow& window);

    // JumpTarget: set by each right click that finds a reference.
    QByteArray jumpTarget() const { return m_jumpTarget; }
    FindController* findController() const { return m_find; }

    // The right click in the editor: works out JumpTarget from the clicked line and pops up the
    // editor's menu at `globalPos`: "跳转CALL文件" or "跳转TXT文件" when the line refers to a
    // file, then the edit commands.
    void onEditorRightClick(const QPoint& globalPos);
    QMenu* contextMenu() const { return m_context; }
    // Other features' items for the clicked line (UTF-8, as the editor holds it), shown after
    // the navigation popups; a null action adds nothing.
    void addLineItem(std::function<QAction*(const QByteArray& lineUtf8)> item)
    {
        m_lineItems.append(std::move(item));
    }
    // "打开此文档" of either popup.
    void openJumpTarget();

private:
    void addBottomPaneButtons();
    void buildContextMenu();

    MainWindow& m_window;
    FindController* m_find = nullptr;
    QLineEdit* m_colour = nullptr;
    QByteArray m_jumpTarget;
    QMenu* m_context = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_selectAll = nullptr;
    QList<std::function<QAction*(const QByteArray&)>> m_lineItems;
};
