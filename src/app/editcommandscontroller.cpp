#include "app/editcommandscontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "editor/codeeditor.h"
#include "editor/commenttags.h"
#include "editor/documentworkspace.h"
#include "editor/findcontroller.h"
#include "editor/navigation.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

} // namespace

EditCommandsController::EditCommandsController(MainWindow& window)
    : QObject(&window), m_window(window)
{
    m_find = new FindController(window.editor(), window.platform(), &window,
                                window.action(ActionId::FindNext),
                                window.action(ActionId::FindPrevious), this);
    if (QAction* find = window.action(ActionId::Find))
        connect(find, &QAction::triggered, m_find, &FindController::openFindWindow);
    if (QAction* replace = window.action(ActionId::Replace))
        connect(replace, &QAction::triggered, m_find, &FindController::openReplaceWindow);

    m_callMenu = jumpMenu(u8("跳转CALL文件"));
    m_txtMenu = jumpMenu(u8("跳转TXT文件"));
    connect(window.editor(), &CodeEditor::rightButtonPressed, this,
            &EditCommandsController::onEditorRightClick);

    wireBottomPane();
}

QMenu* EditCommandsController::jumpMenu(const QString& name)
{
    // The main window's popup "右键ziz" holds the two submenus; each is popped up on its own.
    QMenu* menu = m_window.findChild<QMenu*>(name);
    if (!menu) {
        menu = new QMenu(name, &m_window);
        menu->setObjectName(name);
    }
    QAction* open = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == u8("打开此文档"))
            open = action;
    }
    if (!open)
        open = menu->addAction(u8("打开此文档"));
    connect(open, &QAction::triggered, this, &EditCommandsController::openJumpTarget);
    return menu;
}

void EditCommandsController::onEditorRightClick(const QPoint& globalPos)
{
    const navigation::Jump jump = navigation::JumpFromEditorLine(
        m_window.editor()->currentLineUtf8(), m_window.workspace()->currentTitle(),
        m_window.state().versionPath);
    if (jump.kind == navigation::JumpKind::None)
        return;
    m_jumpTarget = jump.target;
    QMenu* menu = jump.kind == navigation::JumpKind::Call ? m_callMenu : m_txtMenu;
    menu->popup(globalPos);
}

void EditCommandsController::openJumpTarget()
{
    DocumentWorkspace* workspace = m_window.workspace();
    navigation::OpenJumpTarget(
        m_window.platform(), m_jumpTarget,
        [workspace](const QString& path) { workspace->OpenInTab(path); }, &m_window);
}

void EditCommandsController::wireBottomPane()
{
    auto* comment = m_window.findChild<QPushButton*>(u8("按钮1"));
    auto* uncomment = m_window.findChild<QPushButton*>(u8("按钮2"));
    auto* colour = m_window.findChild<QPushButton*>(u8("按钮7"));
    m_colour = m_window.findChild<QLineEdit*>(u8("NPC颜色"));
    if (!comment || !uncomment || !colour || !m_colour) {
        // The main window has no such controls: put them on the bottom pane's group.
        QWidget* group = m_window.findChild<QGroupBox*>(u8("分组框3"));
        if (!group)
            group = m_window.findChild<QWidget*>(u8("分组框1"));
        if (!group)
            return;
        auto* layout = qobject_cast<QBoxLayout*>(group->layout());
        if (!layout && !group->layout())
            layout = new QHBoxLayout(group);
        auto add = [&](QWidget* widget) {
            if (layout)
                layout->addWidget(widget);
        };
        if (!comment) {
            comment = new QPushButton(u8("注释"), group);
            comment->setObjectName(u8("按钮1"));
            add(comment);
        }
        if (!uncomment) {
            uncomment = new QPushButton(u8("去注释"), group);
            uncomment->setObjectName(u8("按钮2"));
            add(uncomment);
        }
        if (!colour) {
            colour = new QPushButton(u8("脚本染色:"), group);
            colour->setObjectName(u8("按钮7"));
            add(colour);
        }
        if (!m_colour) {
            m_colour = new QLineEdit(group);
            m_colour->setObjectName(u8("NPC颜色"));
            m_colour->setMaximumWidth(60);
            add(m_colour);
        }
    }
    if (m_colour->text().isEmpty())
        m_colour->setText(u8("250"));

    CodeEditor* editor = m_window.editor();
    connect(comment, &QPushButton::clicked, this, [editor] { commenttags::CommentSelection(*editor); });
    connect(uncomment, &QPushButton::clicked, this,
            [editor] { commenttags::UncommentSelection(*editor); });
    QLineEdit* colourBox = m_colour;
    connect(colour, &QPushButton::clicked, this, [editor, colourBox] {
        commenttags::ColourSelection(*editor, colourBox->text().toUtf8());
    });
}
