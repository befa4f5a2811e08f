/*
 * Builds the main window's menu bar and its popup menus from fixed tables of items, each item
 * becoming a QAction that is both added to a menu and stored in the shared ActionTable under its
 * id. The menu bar table is built once and walked in order, so its order is the order on screen.
 * The constructor must run before anything looks up an action by id, because the table is filled
 * only here. The two pane toggles are made checkable only after the bar has created them.
 */
#include "app/menus.h"

#include "app/actionids.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// One menu entry: `id` is the ActionId that names the action both as its objectName and as its key
// in the ActionTable.
struct Item {
    const char* id;
    const char* text;
    // Tested by its first character in addItem, so an empty string means no shortcut.
    const char* shortcut; // portable text, "" for none
};

struct MenuSpec {
    const char* title;
    QList<Item> items;
};

// The menu bar, in the order the menus and items appear.
const QList<MenuSpec>& menuBarSpec()
{
    using namespace ActionId;
    // A function-local static, so the table is built once on the first call and shared afterwards.
    // A "&" in a title or item text marks Qt's mnemonic letter.
    static const QList<MenuSpec> spec = {
        {"&F.文件",
         {{New, "N.新建", "Ctrl+N"}, {Open, "O.打开", "Ctrl+O"}, {Close, "C.关闭", ""},
          {Save, "S.保存", "Ctrl+S"}, {SaveAs, "A.另存为", ""}, {SaveAll, "全部保存", ""},
          {CloseAll, "全部关闭", ""}}},
        {"&E.编辑",
         {{Cut, "&X.剪切", ""}, {Copy, "&C.复制", ""}, {Paste, "&V.粘贴", ""},
          {Undo, "&Z.撤销", "Ctrl+Z"}, {Redo, "&R.重复", "Ctrl+R"}}},
        {"&S.搜索",
         {{Find, "查找(&F)", "Ctrl+F"}, {FindNext, "下一处", ""}, {FindPrevious, "上一处", ""},
          {Replace, "替换", ""}, {VersionFind, "版本查询替换", ""}}},
        {"&W.窗口", {{ToggleLeft, "左侧工具", ""}, {ToggleBottom, "下面工具", ""}}},
        {"注册登录", {{Register, "注册", ""}, {Login, "登录", ""}, {WordAdmin, "词库管理", ""}}},
        {"&T.版本工具",
         {{SingleText, "单文字处理", ""}, {DoubleText, "双文字处理", ""},
          {SplitScript, "分割脚本功能", ""}, {BatchGenerate, "批量生成文件", ""},
          {Partition, "快捷特效调取", ""}, {DeployEmpty, "部署空服务端", ""},
          {Compare, "版本对比", ""},
          {GameDatabase, "游戏数据库", ""}}},
        {"&H.帮助", {{HelpCustomize, "版本空端定制流程", ""}}},
        {"网络工具",
         {{WebServer, "网站服务器", ""}, {FtpServer, "FTP服务器", ""}, {FtpDownload, "FTP下载", ""}}},
    };
    return spec;
}

QAction* addItem(QMenu* menu, QMainWindow* window, ActionTable& actions, const Item& item)
{
    // The id is Latin-1 and the text UTF-8. The window parents the action, so it lives as long as
    // the window, not the menu.
    auto* action = new QAction(QString::fromUtf8(item.text), window);
    action->setObjectName(QString::fromLatin1(item.id));
    // QHash::insert replaces an existing entry, so an id added twice would leave only the later
    // action in the table.
    actions.insert(QByteArray(item.id), action);
    // Ctrl+N and similar are portable text, which QKeySequence maps to the platform's own keys.
    if (*item.shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
    menu->addAction(action);
    return action;
}

QMenu* popup(QMainWindow* window, const char* name)
{
    // Giving the popup its title as objectName lets it be found by that name.
    auto* menu = new QMenu(QString::fromUtf8(name), window);
    menu->setObjectName(QString::fromUtf8(name));
    return menu;
}

} // namespace

Menus::Menus(QMainWindow* window, ActionTable& actions) : QObject(window)
{
    QMenuBar* bar = window->menuBar();
    for (const MenuSpec& spec : menuBarSpec()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(spec.title));
        for (const Item& item : spec.items)
            addItem(menu, window, actions, item);
    }
    // Both pane toggles carry the tick that records whether their pane shows.
    for (const char* id : {ActionId::ToggleLeft, ActionId::ToggleBottom}) {
        // Relies on the menu bar loop above having already inserted both toggles into the table.
        QAction* toggle = actions.value(QByteArray(id));
        toggle->setCheckable(true);
        // Starts ticked, matching the default of both panes being shown.
        toggle->setChecked(true);
    }

    using namespace ActionId;
    m_tabPopup = popup(window, "右键文件子夹");
    // The tab popup's items go into the same table as the menu bar's, so their ids must differ
    // from every id above.
    for (const Item& item : QList<Item>{{TabClose, "关闭", ""}, {TabSave, "保存", ""},
                                        {TabCloseAll, "全部关闭", ""}, {TabSaveAll, "全部保存", ""},
                                        {TabSaveAs, "另存", ""},
                                        {TabCopyToMaterial, "复制文件到临时素材文件夹", ""},
                                        {TabAddToBatch, "添加到批量更新", ""},
                                        {TabAddAllToBatch, "添加所有文件到批量更新", ""}})
        addItem(m_tabPopup, window, actions, item);

    m_editorPopup = popup(window, "右键ziz");
    m_callJump = popup(window, "跳转CALL文件");
    m_txtJump = popup(window, "跳转TXT文件");
    addItem(m_callJump, window, actions, {JumpCallOpen, "打开此文档", ""});
    addItem(m_txtJump, window, actions, {JumpTxtOpen, "打开此文档", ""});
    // The two jump menus become submenus of the editor popup, and the same objects are also kept
    // so they can be shown on their own.
    m_editorPopup->addMenu(m_callJump);
    m_editorPopup->addMenu(m_txtJump);

    m_versionPopup = popup(window, "右键版本目录");
    addItem(m_versionPopup, window, actions, {VersionCopyToMaterial, "复制到临时素材目录", ""});
}
