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
    m_find = new FindController(window.editor(), window.platform(), &window,
                                window.action(ActionId::FindNext),
                                window.action(ActionId::FindPrevious), this);
    connect(window.action(ActionId::Find), &QAction::triggered, m_find,
            &FindController::openFindWindow);
    connect(window.action(ActionId::Replace), &QAction::triggered, m_find,
            &FindController::openReplaceWindow);

    connect(window.editor(), &CodeEditor::rightButtonPressed, this,
            &EditCommandsController::onEditorRightClick);
    for (const char* id : {ActionId::JumpCallOpen, ActionId::JumpTxtOpen})
        connect(window.action(id), &QAction::triggered, this,
                &EditCommandsController::openJumpTarget);

    addBottomPaneButtons();
}

void EditCommandsController::onEditorRightClick(const QPoint& globalPos)
{
    const navigation::Jump jump = navigation::JumpFromEditorLine(
        m_window.editor()->currentLineUtf8(), m_window.workspace()->currentTitle(),
        m_window.state().versionPath);
    if (jump.kind == navigation::JumpKind::None)
        return;
    m_jumpTarget = jump.spelling; // names what is created as the script spells it
    QMenu* menu = jump.kind == navigation::JumpKind::Call ? m_window.callJumpMenu()
                                                          : m_window.txtJumpMenu();
    menu->popup(globalPos);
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
