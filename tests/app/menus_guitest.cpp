// The menu bar, the popup menus and the toolbar "工具条1": texts, order, shortcuts, tips by
// position, and what the document commands reach.
#include "app/actionids.h"
#include "app/mainwindow.h"
#include "app/toolbar.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One expected menu item as text, shortcut in QKeySequence's portable text form, and object name;
// an all-empty row stands for a separator, and its empty id also skips the lookup through
// window.action.
struct Expected {
    const char* text;
    const char* shortcut;
    const char* id;
};

} // namespace

// Each slot starts its own MainWindow on the same temporary folder and scripted platform, so
// widget state does not carry from one slot to the next, while the platform's recorded calls do.
class MenusTest : public QObject {
    Q_OBJECT

private:
    // The folder handed to every window as its data folder; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Shared by all slots: the dialog calls it records pile up across them, which is why
    // shortcutsReachTheirActions only asks whether a kind occurs.
    ScriptedPlatform m_platform;

private slots:
    // Walks the menu bar in order: each top-level menu's text, then for each of its items the
    // text, shortcut and object name, and that window.action(id) returns that very item rather
    // than a copy.
    void menuBarTextsOrderAndShortcuts()
    {
        MainWindow window(m_platform, m_dir.path());
        using namespace ActionId;
        // The list order is the bar's order; the script ids are plain strings instead of ActionId
        // constants.
        const QList<QPair<const char*, QList<Expected>>> expected = {
            {"&F.文件",
             {{"N.新建", "Ctrl+N", New}, {"O.打开", "Ctrl+O", Open}, {"C.关闭", "", Close},
              {"S.保存", "Ctrl+S", Save}, {"A.另存为", "", SaveAs}, {"全部保存", "", SaveAll},
              {"全部关闭", "", CloseAll}}},
            {"&E.编辑",
             {{"&X.剪切", "", Cut}, {"&C.复制", "", Copy}, {"&V.粘贴", "", Paste},
              {"&Z.撤销", "Ctrl+Z", Undo}, {"&R.重复", "Ctrl+R", Redo}}},
            {"&S.搜索",
             {{"查找(&F)", "Ctrl+F", Find}, {"下一处", "", FindNext}, {"上一处", "", FindPrevious},
              {"替换", "", Replace}, {"版本查询替换", "", VersionFind}}},
            {"&W.窗口", {{"左侧工具", "", ToggleLeft}, {"下面工具", "", ToggleBottom}}},
            {"注册登录", {{"注册", "", Register}, {"登录", "", Login}, {"词库管理", "", WordAdmin}}},
            {"&T.版本工具",
             {{"单文字处理", "", SingleText}, {"双文字处理", "", DoubleText},
              {"分割脚本功能", "", SplitScript}, {"批量生成文件", "", BatchGenerate},
              {"快捷特效调取", "", Partition}, {"部署空服务端", "", DeployEmpty},
              {"版本对比", "", Compare},
              {"游戏数据库", "", GameDatabase}}},
            {"&H.帮助", {{"版本空端定制流程", "", HelpCustomize}}},
            {"网络工具", {{"网站服务器", "", WebServer}, {"FTP服务器", "", FtpServer}, {"FTP下载", "", FtpDownload}}},
            // The script tools come after the window's own menus; separators have no text.
            {"脚本(&J)",
             {{"跳转到标签", "F12", "script.jump"}, {"返回跳转前的位置", "Alt+Left", "script.back"},
              {"转到行…", "Ctrl+G", "script.gotoLine"}, {"", "", ""},
              {"全部折叠", "", "script.foldAll"}, {"全部展开", "", "script.unfoldAll"}, {"", "", ""},
              {"检查脚本", "", "script.check"}, {"检查整个版本", "", "script.checkVersion"},
              {"保存时检查脚本", "", "script.checkOnSave"}, {"", "", ""},
              {"Mir2脚本着色", "", "script.colouring"}}},
            {"世界", {{"地图", "", WorldMaps}, {"检查世界", "", WorldCheck}}},
        };
        const QList<QAction*> menus = window.menuBar()->actions();
        // Sizes are compared first so a missing or extra menu fails here instead of indexing past
        // the end of expected or menus below.
        QCOMPARE(menus.size(), expected.size());
        for (int m = 0; m < expected.size(); ++m) {
            QCOMPARE(menus[m]->text(), u8(expected[m].first));
            const QList<QAction*> items = menus[m]->menu()->actions();
            QCOMPARE(items.size(), expected[m].second.size());
            for (int i = 0; i < items.size(); ++i) {
                const Expected& e = expected[m].second[i];
                QCOMPARE(items[i]->text(), u8(e.text));
                // An empty shortcut string gives an empty QKeySequence, so an item listed without
                // a shortcut must have none set.
                QCOMPARE(items[i]->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
                QCOMPARE(items[i]->objectName(), QString::fromLatin1(e.id));
                // Separator rows have an empty id and are not registered actions.
                if (*e.id)
                    QCOMPARE(window.action(e.id), items[i]);
            }
        }
        // Both panes start shown; toolbarButtonsTriggerTheirMenuActions relies on this when one
        // trigger is expected to clear the ticks.
        QVERIFY(window.action(ToggleLeft)->isCheckable() && window.action(ToggleLeft)->isChecked());
        QVERIFY(window.action(ToggleBottom)->isCheckable() && window.action(ToggleBottom)->isChecked());

        // Alt and a letter reaches one menu only.
        QSet<QChar> keys;
        // The mnemonic is the character after the first '&', upper-cased so that "&s" and "&S"
        // count as the same key; "&F.文件" gives F and "脚本(&J)" gives J.
        for (QAction* menu : menus) {
            const QString text = menu->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            // Menus with no '&', such as "世界", and a text ending in '&' take no Alt key and are
            // skipped.
            if (amp < 0 || amp + 1 >= text.size())
                continue;
            const QChar key = text.at(amp + 1).toUpper();
            QVERIFY2(!keys.contains(key), qPrintable(text));
            keys.insert(key);
        }
    }

    // Checks the titles and items of the popup menus, that the two editor-popup items carry the
    // jump submenus, and that each submenu's single item is the window's registered action.
    void popupMenus()
    {
        MainWindow window(m_platform, m_dir.path());
        // Separators would appear here as empty strings, so the lists below also pin down that
        // none are present.
        auto texts = [](QMenu* menu) {
            QStringList out;
            for (QAction* a : menu->actions())
                out << a->text();
            return out;
        };
        QCOMPARE(window.tabPopup()->title(), u8("右键文件子夹"));
        QCOMPARE(texts(window.tabPopup()),
                 (QStringList{u8("关闭"), u8("保存"), u8("全部关闭"), u8("全部保存"), u8("另存"),
                              u8("复制文件到临时素材文件夹"), u8("添加到批量更新"), u8("添加所有文件到批量更新")}));
        QCOMPARE(window.editorPopup()->title(), u8("右键ziz"));
        QCOMPARE(texts(window.editorPopup()), (QStringList{u8("跳转CALL文件"), u8("跳转TXT文件")}));
        QCOMPARE(window.editorPopup()->actions()[0]->menu(), window.callJumpMenu());
        QCOMPARE(window.editorPopup()->actions()[1]->menu(), window.txtJumpMenu());
        QCOMPARE(texts(window.callJumpMenu()), QStringList{u8("打开此文档")});
        QCOMPARE(texts(window.txtJumpMenu()), QStringList{u8("打开此文档")});
        QCOMPARE(window.callJumpMenu()->actions()[0], window.action(ActionId::JumpCallOpen));
        QCOMPARE(window.txtJumpMenu()->actions()[0], window.action(ActionId::JumpTxtOpen));
        QCOMPARE(texts(window.versionTreePopup()), QStringList{u8("复制到临时素材目录")});
        QCOMPARE(window.versionTreePopup()->actions()[0], window.action(ActionId::VersionCopyToMaterial));

        // The popups are not on the menu bar.
        for (QAction* menu : window.menuBar()->actions())
            QVERIFY(menu->menu() != window.tabPopup() && menu->menu() != window.editorPopup());

        // A right click on a document tab opens "右键文件子夹".
        window.show();
        // The workspace's signal is emitted directly with a global position instead of clicking a
        // real tab; QTRY_VERIFY then spins the event loop until the popup is visible or the
        // timeout hits.
        emit window.workspace()->tabContextMenuRequested(window.mapToGlobal(QPoint(300, 100)));
        QTRY_VERIFY(window.tabPopup()->isVisible());
        window.tabPopup()->close();
    }

    // Position by position over all 27 entries: 8 separators, and 19 buttons each with a tooltip
    // from the map and an icon.
    void toolbarPositionsTipsAndSeparators()
    {
        MainWindow window(m_platform, m_dir.path());
        MainToolBar* bar = window.findChild<MainToolBar*>(u8("工具条1"));
        QVERIFY(bar);
        QCOMPARE(bar->actions().size(), 27);
        const QMap<int, const char*> tips = {
            {0, "新建"}, {1, "打开"}, {3, "保存"}, {4, "全部保存"}, {5, "关闭"}, {6, "全部关闭"},
            {8, "剪切"}, {9, "复制"}, {10, "粘贴"}, {12, "撤销"}, {13, "重做"}, {14, "查找"},
            {15, "替换"}, {17, "左侧面板"}, {18, "上下面板"}, {20, "版本查询"}, {22, "使用词库"},
            {24, "管理词库"}, {26, "版本对比"}};
        const QList<int> separators = {2, 7, 11, 16, 19, 21, 23, 25};
        for (int position = 0; position < 27; ++position) {
            QAction* a = bar->at(position);
            QCOMPARE(a->isSeparator(), separators.contains(position));
            if (a->isSeparator())
                continue;
            // Every non-separator position has an entry in tips, so value() never falls back to a
            // null pointer here.
            QCOMPARE(a->toolTip(), u8(tips.value(position)));
            QVERIFY2(!a->icon().isNull(), tips.value(position));
        }
        // Positions 22 and 24 are checked to be the window's own library actions; UseLibrary is a
        // toggle that starts off.
        QAction* useLibrary = bar->at(22);
        QCOMPARE(useLibrary, window.action(ActionId::UseLibrary));
        QVERIFY(useLibrary->isCheckable());
        QVERIFY(!useLibrary->isChecked());
        QCOMPARE(bar->at(24), window.action(ActionId::ManageLibrary));
    }

    // Each button with a menu counterpart runs that menu action.
    void toolbarButtonsTriggerTheirMenuActions()
    {
        MainWindow window(m_platform, m_dir.path());
        MainToolBar* bar = window.findChild<MainToolBar*>(u8("工具条1"));
        using namespace ActionId;
        // Toolbar position to the action it must fire; 22 and 24 are left out and are covered by
        // identity in toolbarPositionsTipsAndSeparators.
        const QMap<int, const char*> targets = {
            {0, New}, {1, Open}, {3, Save}, {4, SaveAll}, {5, Close}, {6, CloseAll}, {8, Cut},
            {9, Copy}, {10, Paste}, {12, Undo}, {13, Redo}, {14, Find}, {15, Replace},
            {17, ToggleLeft}, {18, ToggleBottom}, {20, VersionFind}, {26, Compare}};
        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            // A fresh spy per button on the window's action, so a count of 1 shows this button
            // reached it exactly once whether the button is the action itself or forwards to it.
            QSignalSpy spy(window.action(it.value()), &QAction::triggered);
            bar->at(it.key())->trigger();
            QCOMPARE(spy.count(), 1);
        }
        // The pane buttons toggled the ticks; a second click brings them back.
        QVERIFY(!window.action(ToggleLeft)->isChecked());
        QVERIFY(!window.action(ToggleBottom)->isChecked());
        // Positions 17 and 18 were already triggered once in the loop, so this second trigger is
        // the one that restores the ticks.
        bar->at(17)->trigger();
        bar->at(18)->trigger();
        QVERIFY(window.action(ToggleLeft)->isChecked());
        QVERIFY(window.action(ToggleBottom)->isChecked());

        // A command its feature switched off is off on the toolbar too.
        window.action(Find)->setEnabled(false);
        // The button follows the enabled state of the window's action.
        QVERIFY(!bar->at(14)->isEnabled());
    }

    void shortcutsReachTheirActions()
    {
        MainWindow window(m_platform, m_dir.path());
        window.show();
        // The shortcuts fire only once the window is active, hence the wait before any key is
        // sent.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        using namespace ActionId;
        const QList<QPair<const char*, Qt::Key>> keys = {
            {New, Qt::Key_N}, {Open, Qt::Key_O}, {Save, Qt::Key_S}, {Undo, Qt::Key_Z},
            {Redo, Qt::Key_R}, {Find, Qt::Key_F}};
        for (const auto& [id, key] : keys) {
            QSignalSpy spy(window.action(id), &QAction::triggered);
            // Ctrl with the key is sent to the window, not to a child, and must trigger the action
            // once; Ctrl+R is Redo here.
            QTest::keyClick(&window, key, Qt::ControlModifier);
            QCOMPARE(spy.count(), 1);
        }
        // Ctrl+O asked for a file to open; Ctrl+S on the untitled document asked for a name.
        QStringList dialogs;
        // Only the kinds of the recorded calls are kept, as a set to search.
        for (const ScriptedPlatform::Call& call : m_platform.calls)
            dialogs << call.kind;
        QVERIFY(dialogs.contains(u8("open")));
        QVERIFY(dialogs.contains(u8("save")));
    }

    // Drives the editor only through the window's actions; the trace is "ab", undo to "", redo to
    // "ab", cut "a" to "b", paste at 1 to "ba", copy "ba", paste at the end to "baba".
    void editCommandsReachTheEditor()
    {
        MainWindow window(m_platform, m_dir.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        CodeEditor* editor = window.editor();
        editor->setFocus();
        QTest::keyClicks(editor, "ab");
        QCOMPARE(editor->textUtf8(), QByteArray("ab"));
        // One Undo removes both typed characters, so the editor merges the two keystrokes into a
        // single undo step.
        window.action(ActionId::Undo)->trigger();
        QCOMPARE(editor->textUtf8(), QByteArray());
        window.action(ActionId::Redo)->trigger();
        QCOMPARE(editor->textUtf8(), QByteArray("ab"));
        // Cut, Copy and Paste go through the system clipboard, so each paste depends on the cut or
        // copy just before it.
        editor->setSel(0, 1);
        window.action(ActionId::Cut)->trigger();
        QCOMPARE(editor->textUtf8(), QByteArray("b"));
        editor->gotoPos(1);
        window.action(ActionId::Paste)->trigger();
        QCOMPARE(editor->textUtf8(), QByteArray("ba"));
        editor->setSel(0, 2);
        window.action(ActionId::Copy)->trigger();
        editor->gotoPos(2);
        window.action(ActionId::Paste)->trigger();
        QCOMPARE(editor->textUtf8(), QByteArray("baba"));
    }
};

QTEST_MAIN(MenusTest)
#include "menus_guitest.moc"
