/*
 * Builds the main tool bar from a static table of buttons, each with a fixed position; any
 * position the table skips becomes a separator. Most buttons are proxy actions that trigger an
 * existing menu action and copy its enabled state. The ownAction buttons are new actions, stored
 * in the shared ActionTable under their id. Buttons start with transparent placeholder pictures.
 * loadIcons later finds each action by its index in the bar, so the table positions and the
 * separators decide which action gets which picture.
 */
#include "app/toolbar.h"

#include "app/actionids.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QStyle>

namespace {

// One button of the table; position is the index of its action in the bar, counting separators.
struct Button {
    int position;
    const char* tip;
    const char* id;          // the menu action it triggers, or its own action's id
    bool ownAction;
    QStringList themeIcons;  // tried in order
    QStyle::StandardPixmap fallback;
};

const QList<Button>& buttons()
{
    using namespace ActionId;
    using S = QStyle;
    // Entries must stay in ascending position order, because the constructor matches them against
    // positions in a single pass.
    static const QList<Button> list = {
        {0, "新建", New, false, {"document-new"}, S::SP_FileIcon},
        {1, "打开", Open, false, {"document-open"}, S::SP_DialogOpenButton},
        {3, "保存", Save, false, {"document-save"}, S::SP_DialogSaveButton},
        {4, "全部保存", SaveAll, false, {"document-save-all", "document-save-as"}, S::SP_DriveFDIcon},
        {5, "关闭", Close, false, {"document-close", "window-close"}, S::SP_DialogCloseButton},
        {6, "全部关闭", CloseAll, false, {"window-close"}, S::SP_DialogDiscardButton},
        {8, "剪切", Cut, false, {"edit-cut"}, S::SP_TrashIcon},
        {9, "复制", Copy, false, {"edit-copy"}, S::SP_FileLinkIcon},
        {10, "粘贴", Paste, false, {"edit-paste"}, S::SP_DialogApplyButton},
        {12, "撤销", Undo, false, {"edit-undo"}, S::SP_ArrowBack},
        {13, "重做", Redo, false, {"edit-redo"}, S::SP_ArrowForward},
        {14, "查找", Find, false, {"edit-find"}, S::SP_FileDialogContentsView},
        {15, "替换", Replace, false, {"edit-find-replace"}, S::SP_BrowserReload},
        {17, "左侧面板", ToggleLeft, false, {"go-first"}, S::SP_ArrowLeft},
        {18, "上下面板", ToggleBottom, false, {"go-bottom"}, S::SP_ArrowDown},
        {20, "版本查询", VersionFind, false, {"system-search"}, S::SP_FileDialogDetailedView},
        {22, "使用词库", UseLibrary, true, {"accessories-dictionary"}, S::SP_FileDialogInfoView},
        {24, "管理词库", ManageLibrary, true, {"preferences-system"}, S::SP_ComputerIcon},
        {26, "版本对比", Compare, false, {"view-split-left-right", "edit-copy"}, S::SP_FileDialogListView},
    };
    return list;
}

QIcon iconFor(const Button& button, const QStyle* style)
{
    // The first theme name that yields an icon wins. For SaveAll this means "document-save-all",
    // then "document-save-as", and only then the style's pixmap.
    for (const QString& name : button.themeIcons) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return style->standardIcon(button.fallback);
}

// Off: the picture greyed, as the disabled state draws it; on: in colour.
QIcon switchIcon(const QIcon& base, int size)
{
    QIcon icon;
    icon.addPixmap(base.pixmap(size, size, QIcon::Disabled), QIcon::Normal, QIcon::Off);
    icon.addPixmap(base.pixmap(size, size, QIcon::Normal), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

MainToolBar::MainToolBar(QMainWindow* window, ActionTable& actions) : QToolBar(window)
{
    setObjectName(QString::fromUtf8("工具条1"));
    setWindowTitle(QString::fromUtf8("工具条1"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(20, 20));
    setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The pictures come with loadIcons(), after the window's first paint. Until then each button
    // holds a blank one of their size: a button without a picture would show its text instead,
    // and the bar would change its width and layout once the pictures came.
    QPixmap blank(iconSize());
    blank.fill(Qt::transparent);
    const QIcon placeholder(blank);

    const QList<Button>& list = buttons();
    int next = 0;
    // Walk example: at position 2 the next entry is Save at 3, so a separator is added and the
    // cursor stays. Position 3 then takes Save.
    for (int position = 0; position < kPositions; ++position) {
        if (next >= list.size() || list.at(next).position != position) {
            addSeparator();
            continue;
        }
        const Button& button = list.at(next++);
        // The action is owned by the window, not by the bar.
        auto* action = new QAction(placeholder, QString::fromUtf8(button.tip), window);
        action->setToolTip(QString::fromUtf8(button.tip));
        if (button.ownAction) {
            action->setObjectName(QString::fromLatin1(button.id));
            actions.insert(QByteArray(button.id), action);
        } else {
            // The "toolbar." prefix gives the proxy an object name different from the menu
            // action's.
            action->setObjectName(QStringLiteral("toolbar.") + QString::fromLatin1(button.id));
            QAction* target = actions.value(QByteArray(button.id));
            // The menu action must already be in the table before the bar is built.
            Q_ASSERT(target);
            connect(action, &QAction::triggered, target, [target] { target->trigger(); });
            // A command its feature switched off is off here too.
            action->setEnabled(target->isEnabled());
            connect(target, &QAction::changed, action,
                    [action, target] { action->setEnabled(target->isEnabled()); });
        }
        addAction(action);
    }

    // UseLibrary was added to the table as an own action in the loop above, so this lookup finds
    // it. It starts unchecked.
    QAction* useLibrary = actions.value(QByteArray(ActionId::UseLibrary));
    useLibrary->setCheckable(true);
    useLibrary->setChecked(false);
}

void MainToolBar::loadIcons()
{
    const QList<Button>& list = buttons();
    const QList<QAction*> all = actions();
    for (const Button& button : list) {
        // actions() includes the separators, so a button's position is its index here. A position
        // past the end gives null and is skipped.
        QAction* action = all.value(button.position);
        if (!action)
            continue;
        // Only UseLibrary gets the two-state picture, drawn at the bar's icon width of 20.
        if (button.ownAction && qstrcmp(button.id, ActionId::UseLibrary) == 0)
            action->setIcon(switchIcon(iconFor(button, style()), iconSize().width()));
        else
            action->setIcon(iconFor(button, style()));
    }
}

QAction* MainToolBar::at(int position) const
{
    const QList<QAction*> list = actions();
    // Returns null for a position outside the bar.
    return position >= 0 && position < list.size() ? list.at(position) : nullptr;
}
