/*
 * Wires the editor commands into the main window. Find and replace actions go to a FindController.
 * A right-click menu is rebuilt on every click from actions created once. The comment, uncomment
 * and colour buttons sit on a bottom-pane row. Each right click reads the clicked line: when it
 * refers to a file, the click stores m_jumpTarget and offers the matching jump submenu, whose
 * actions later call openJumpTarget() with that stored target. Other features add items for the
 * clicked line through addLineItem(), and each item is asked again on every click.
 */
#include "app/editcommandscontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/commenttags.h"
#include "editor/documentworkspace.h"
#include "editor/findcontroller.h"
#include "editor/navigation.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// The page of the bottom pane that holds the editing buttons, and its row.
const char* const kButtonPage = "常用操作";
constexpr int kButtonRow = 0;

} // namespace

EditCommandsController::EditCommandsController(MainWindow& window)
    : QObject(&window), m_window(window)
{
    // The FindController also receives the find-next and find-previous actions, so it can drive
    // them itself.
    m_find = new FindController(window.editor(), window.platform(), &window,
                                window.action(ActionId::FindNext),
                                window.action(ActionId::FindPrevious), this);
    connect(window.action(ActionId::Find), &QAction::triggered, m_find,
            &FindController::openFindWindow);
    connect(window.action(ActionId::Replace), &QAction::triggered, m_find,
            &FindController::openReplaceWindow);

    connect(window.editor(), &CodeEditor::rightButtonPressed, this,
            &EditCommandsController::onEditorRightClick);
    // Both jump actions share one slot; the jump kind only decides which submenu is shown.
    for (const char* id : {ActionId::JumpCallOpen, ActionId::JumpTxtOpen})
        connect(window.action(id), &QAction::triggered, this,
                &EditCommandsController::openJumpTarget);

    addBottomPaneButtons();
    buildContextMenu();
}

void EditCommandsController::buildContextMenu()
{
    m_context = new QMenu(&m_window);
    m_context->setObjectName(u8("编辑框右键菜单"));
    CodeEditor* editor = m_window.editor();
    // Each edit action is connected with this as context, so its lambda stops running once the
    // controller is destroyed.
    auto add = [this](const char* text, const QKeySequence& keys, auto slot) {
        auto* action = new QAction(u8(text), this); // not the menu's: clear() would delete it
        action->setShortcut(keys);
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_undo = add("撤销", QKeySequence::Undo, [editor] { editor->undo(); });
    m_redo = add("重做", QKeySequence::Redo, [editor] { editor->redo(); });
    m_cut = add("剪切", QKeySequence::Cut, [editor] { editor->cut(); });
    m_copy = add("复制", QKeySequence::Copy, [editor] { editor->copy(); });
    m_paste = add("粘贴", QKeySequence::Paste, [editor] { editor->paste(); });
    m_selectAll = add("全选", QKeySequence::SelectAll,
                      [editor] { editor->SendScintilla(QsciScintillaBase::SCI_SELECTALL); });
}

void EditCommandsController::onEditorRightClick(const QPoint& globalPos)
{
    using B = QsciScintillaBase;
    CodeEditor* editor = m_window.editor();
    // The line the user clicked, not the caret's.
    const QByteArray line = editor->lineUtf8At(editor->viewport()->mapFromGlobal(globalPos));
    const navigation::Jump jump = navigation::JumpFromEditorLine(
        line, m_window.workspace()->currentTitle(), m_window.state().versionPath);
    // clear() removes the previous click's entries. The edit actions survive because this
    // controller, not the menu, owns them.
    m_context->clear();
    if (jump.kind != navigation::JumpKind::None) {
        // Set only when a reference is found. A plain line keeps the old target, but then no jump
        // submenu is offered.
        m_jumpTarget = jump.spelling; // names what is created as the script spells it
        QMenu* jumpMenu = jump.kind == navigation::JumpKind::Call ? m_window.callJumpMenu()
                                                                  : m_window.txtJumpMenu();
        m_context->addMenu(jumpMenu);
        m_context->addSeparator();
    }
    bool lineItems = false;
    // Items are asked in the order they were added, each with the clicked line's bytes; a
    // separator follows only if at least one gave an action.
    for (const auto& item : m_lineItems) {
        if (QAction* action = item(line)) {
            m_context->addAction(action);
            lineItems = true;
        }
    }
    if (lineItems)
        m_context->addSeparator();
    // A selection whose start differs from its end is non-empty, which is what cut and copy need.
    const bool selected = editor->selectionStart() != editor->selectionEnd();
    // Enabled states are refreshed from Scintilla on each click, because undo history and
    // clipboard change between clicks.
    m_undo->setEnabled(editor->SendScintilla(B::SCI_CANUNDO) != 0);
    m_redo->setEnabled(editor->SendScintilla(B::SCI_CANREDO) != 0);
    m_cut->setEnabled(selected);
    m_copy->setEnabled(selected);
    m_paste->setEnabled(editor->SendScintilla(B::SCI_CANPASTE) != 0);
    m_context->addActions({m_undo, m_redo});
    m_context->addSeparator();
    m_context->addActions({m_cut, m_copy, m_paste});
    m_context->addSeparator();
    m_context->addAction(m_selectAll);
    // popup() does not block, so this returns while the menu is still open.
    m_context->popup(globalPos);
}

void EditCommandsController::openJumpTarget()
{
    DocumentWorkspace* workspace = m_window.workspace();
    navigation::OpenJumpTarget(
        m_window.platform(), m_jumpTarget,
        [workspace](const QString& path) { workspace->OpenInTab(path); }, &m_window);
}

void EditCommandsController::addBottomPaneButtons()
{
    auto button = [this](const char* objectName, const char* text) {
        auto* b = new QPushButton(u8(text));
        b->setObjectName(u8(objectName));
        m_window.addToRow(u8(kButtonPage), kButtonRow, b);
        return b;
    };
    QPushButton* comment = button("按钮1", "注释");
    QPushButton* uncomment = button("按钮2", "去注释");
    QPushButton* colour = button("按钮7", "脚本染色:");
    // The box starts at "250". Its text is read at click time and passed to ColourSelection as
    // UTF-8 bytes.
    m_colour = new QLineEdit(u8("250"));
    m_colour->setObjectName(u8("NPC颜色"));
    m_colour->setMaximumWidth(60);
    m_window.addToRow(u8(kButtonPage), kButtonRow, m_colour);

    CodeEditor* editor = m_window.editor();
    connect(comment, &QPushButton::clicked, this,
            [editor] { commenttags::CommentSelection(*editor); });
    connect(uncomment, &QPushButton::clicked, this,
            [editor] { commenttags::UncommentSelection(*editor); });
    QLineEdit* colourBox = m_colour;
    connect(colour, &QPushButton::clicked, this, [editor, colourBox] {
        commenttags::ColourSelection(*editor, colourBox->text().toUtf8());
    });
}
