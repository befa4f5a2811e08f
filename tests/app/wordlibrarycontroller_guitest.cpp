// The word library and the account in the main window: "管理词库" for the administrator only,
// "词库管理" for anyone signed in, the administration window, the first press's load, the left pane's
// list and its search box, and the signed-in account in the status bar.
#include "app/accountcontroller.h"
#include "app/actionids.h"
#include "app/autocompletecontroller.h"
#include "app/mainwindow.h"
#include "app/wordlibrarycontroller.h"
#include "common/gbk.h"
#include "common/profilefile.h"
#include "common/u8.h"
#include "editor/autocomplete.h"
#include "editor/codeeditor.h"
#include "editor/hintlist.h"
#include "remote/accountsignin.h"
#include "remote/testsite.h"
#include "remote/wordadminwindow.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The whole class depends on the demo website: initTestCase skips every test when it is down, the
// site object is shared by all tests, and each test gets a new folder and window.
class WordLibraryControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSite> m_site;
    // Replaced in each init, which removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPlatform m_platform;
    // Destroyed in cleanup; declared after m_platform, which the window uses, so the platform
    // outlives it.
    std::unique_ptr<MainWindow> m_window;

    QString dataDir() const { return m_dir->filePath(u8("Korvane传奇编辑器")); }

    // The workbench file with the remote settings is written into the data folder before the
    // window is constructed; failedLoadSaysSoAndLeavesTheSwitchOff passes dead settings here and
    // sees the connection fail.
    void openWindow(const RemoteSettings& settings)
    {
        QVERIFY(QDir().mkpath(dataDir()));
        TestSite::writeWorkbenchFile(dataDir(), settings);
        m_window = std::make_unique<MainWindow>(m_platform, m_dir->path());
        m_window->show();
    }

    // Signs in through "登录" with remembered keys and automatic sign-in, so no window waits.
    void signInAs(const QByteArray& name, const QByteArray& digest)
    {
        // Writes raw bytes into the window's own config under the AccountSignIn section; remember
        // and automatic sign-in set to "1" let Login finish without a window waiting for input.
        ProfileFile config(m_window->state().configFile);
        using namespace AccountSignIn;
        config.writeBytes(section(), keyAccount(), name);
        config.writeBytes(section(), keyPassword(), digest);
        config.writeBytes(section(), keyRemember(), QByteArray("1"));
        config.writeBytes(section(), keyAutoSignIn(), QByteArray("1"));
        m_window->action(ActionId::Login)->trigger();
    }

    QByteArray digestOf(const char* name)
    {
        // Reads the password column stored for the user on the demo site; the result is Latin-1
        // bytes used as the remembered password.
        return m_site->value(QByteArray("SELECT `password` FROM `pp_user` WHERE `username` = '") + name + "'").toLatin1();
    }

    // First WordAdminWindow among the main window's children, or null when none is open.
    WordAdminWindow* adminWindow() { return m_window->findChild<WordAdminWindow*>(); }

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every test function of the class.
        if (!TestSite::available())
            QSKIP("the demo website is not running (scripts/site start)");
        m_site = std::make_unique<TestSite>(true);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Only the recorded calls are cleared; the platform object itself lives as long as the
        // test object.
        m_platform.calls.clear();
        openWindow(m_site->settings());
    }

    // Drops the window so the next init builds one in its new folder.
    void cleanup() { m_window.reset(); }

    void manageLibraryIsForTheAdministratorOnly()
    {
        QAction* manage = m_window->action(ActionId::ManageLibrary);
        manage->trigger();
        QCOMPARE(m_platform.messageTexts(), QStringList{u8("只有管理员才可以管理词库")});
        QVERIFY(!adminWindow());

        signInAs("gold", digestOf("gold"));
        auto* status = m_window->statusBar()->findChild<QLabel*>(u8("statusAccount"));
        QVERIFY(status);
        QCOMPARE(status->text(), u8("账号：gold"));
        // The demo site gives gold uid 5.
        QCOMPARE(m_window->services().account().uid, QByteArray("5"));
        manage->trigger();
        // gold is signed in but not administrator: a second refusal makes two messages, and no
        // window opens.
        QCOMPARE(m_platform.messageTexts().size(), 2);
        QVERIFY(!adminWindow());

        signInAs("admin", digestOf("admin"));
        QCOMPARE(status->text(), u8("账号：admin"));
        manage->trigger();
        // admin gets no new message, so the count stays 2, and the window opens.
        QCOMPARE(m_platform.messageTexts().size(), 2);
        WordAdminWindow* w = adminWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), u8("词库管理"));
        // The list must hold exactly the rows this query counts, which are more than 300 in the
        // demo data.
        const int owned = m_site->value("SELECT COUNT(*) FROM `dy_jiaobenciku_field` WHERE `suoshurenwu` = 2").toInt();
        QVERIFY(owned > 300);
        QCOMPARE(w->findChild<QListWidget*>(u8("列表_词库"))->count(), owned);
    }

    void wordAdminMenuAsksForASignInThenOpensTheWindowWithTheSelection()
    {
        CodeEditor* editor = m_window->editor();
        // "#ACT\r\n" is 6 characters, so the selection from 6 to 13 covers the 7 letters of
        // "mapmove", which the window picks up as its command.
        editor->addTextUtf8(u8("#ACT\r\nmapmove 3 330 330").toUtf8());
        editor->setSel(6, 13);
        // Nobody signed in: the window could only refuse every change, so the menu says why.
        m_window->action(ActionId::WordAdmin)->trigger();
        QVERIFY(!adminWindow());
        QCOMPARE(m_platform.messageTexts(),
                 QStringList{u8("管理词库需要管理员账号登录，请先用管理员账号登录后再打开词库管理。")});

        // Unlike ManageLibrary, this action opens the window for gold, a signed-in
        // non-administrator.
        signInAs("gold", digestOf("gold"));
        m_platform.clear();
        m_window->action(ActionId::WordAdmin)->trigger();
        WordAdminWindow* w = adminWindow();
        QVERIFY(w);
        QCOMPARE(w->findChild<QLineEdit*>(u8("编辑_命令"))->text(), u8("mapmove"));
        QCOMPARE(w->findChild<QComboBox*>(u8("组合_所属引擎"))->currentText(), u8("通用"));
        QCOMPARE(w->findChild<QComboBox*>(u8("组合_条件分类"))->currentText(), u8("执行"));
        // Nothing is selected in the list, so modify and delete each give one message.
        QTest::mouseClick(w->findChild<QPushButton*>(u8("修改词库")), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton*>(u8("删除词库")), Qt::LeftButton);
        QCOMPARE(m_platform.messageTexts(),
                 (QStringList{u8("请选中列表中的词库进行修改"), u8("请选中列表中的词库进行删除")}));
    }

    void administrationWindowShowsAddsAndModifies()
    {
        signInAs("gold", digestOf("gold"));
        m_window->action(ActionId::WordAdmin)->trigger();
        WordAdminWindow* w = adminWindow();
        auto* list = w->findChild<QListWidget*>(u8("列表_词库"));
        auto* command = w->findChild<QLineEdit*>(u8("编辑_命令"));
        auto* translation = w->findChild<QLineEdit*>(u8("编辑_中文翻译"));
        auto* engine = w->findChild<QComboBox*>(u8("组合_所属引擎"));
        auto* kind = w->findChild<QComboBox*>(u8("组合_条件分类"));
        const int before = list->count();
        QVERIFY(before > 0);

        command->setText(u8("givegold"));
        translation->setText(u8("给予金币"));
        engine->setCurrentText(u8("GEE"));
        kind->setCurrentText(u8("检测"));
        // Adding shows no message and appends one row at the end, with the command in upper case.
        QTest::mouseClick(w->findChild<QPushButton*>(u8("增加词库")), Qt::LeftButton);
        QVERIFY(m_platform.messageTexts().isEmpty());
        QCOMPARE(list->count(), before + 1);
        QCOMPARE(list->item(before)->text(), u8("GIVEGOLD"));
        // The new row's UserRole value is one more than its index, e.g. row 400 carries 401.
        QCOMPARE(list->item(before)->data(Qt::UserRole).toInt(), before + 1);

        // Selecting a line shows its entry; the kind appears as its word.
        list->setCurrentRow(0);
        command->clear();
        list->setCurrentRow(before);
        QCOMPARE(command->text(), u8("GIVEGOLD"));
        QCOMPARE(translation->text(), u8("给予金币"));
        QCOMPARE(engine->currentText(), u8("GEE"));
        QCOMPARE(kind->currentText(), u8("检测"));

        translation->setText(u8("给予金币(改)"));
        kind->setCurrentText(u8("系统"));
        QTest::mouseClick(w->findChild<QPushButton*>(u8("修改词库")), Qt::LeftButton);
        // The stored row concatenates the new translation with the kind 系统 saved as 3; owner 5 is
        // gold's uid seen earlier.
        QCOMPARE(m_site->value("SELECT CONCAT(`suoshujieshi`, `suoshutiaojian`) FROM `dy_jiaobenciku_field` "
                               "WHERE `suoshuwenzi` = 'GIVEGOLD' AND `suoshurenwu` = 5"),
                 u8("给予金币(改)3"));

        list->setCurrentRow(before);
        QTest::mouseClick(w->findChild<QPushButton*>(u8("删除词库")), Qt::LeftButton);
        // Deleting the selected row brings the count back to what it was before adding.
        QCOMPARE(list->count(), before);
        QVERIFY(m_platform.messageTexts().isEmpty());
    }

    void firstPressLoadsTheLibraryIntoTheLeftPane()
    {
        auto* view = m_window->findChild<QListView*>(u8("树_脚本词库"));
        auto* search = m_window->findChild<QLineEdit*>(u8("搜索框"));
        QVERIFY(view && search);
        // The left pane is empty until the first press.
        QCOMPARE(view->model()->rowCount(), 0);

        WordLibraryController* words = m_window->features().wordLibrary;
        QVERIFY(words->loadOnFirstPress());
        // The library loaded is exactly the rows with suoshukaifang 0.
        const int published = m_site->value("SELECT COUNT(*) FROM `dy_jiaobenciku_field` WHERE `suoshukaifang` = 0").toInt();
        QCOMPARE(words->library().size(), published);
        QCOMPARE(view->model()->rowCount(), published);
        // Shortest first: the first row is one of the shortest commands.
        QVERIFY(view->model()->index(0, 0).data().toString().size() <= 3);

        // Typing mixed case keeps only rows whose text or tooltip contains it, ignoring case.
        QTest::keyClicks(search, "givE");
        QVERIFY(view->model()->rowCount() > 0);
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex i = view->model()->index(r, 0);
            QVERIFY(i.data().toString().contains(u8("GIVE"), Qt::CaseInsensitive)
                    || i.data(Qt::ToolTipRole).toString().contains(u8("give"), Qt::CaseInsensitive));
        }
        search->setText(u8("金币"));
        QVERIFY(view->model()->rowCount() >= 2);
        search->clear();
        // Clearing the search restores every loaded row.
        QCOMPARE(view->model()->rowCount(), published);
        QVERIFY(m_platform.messageTexts().isEmpty());

        // Loaded once: a second press does not ask the server again.
        m_site->run("INSERT INTO `dy_jiaobenciku_field` (`aid`, `suoshuwenzi`, `suoshukaifang`) VALUES (9999, 'LATER', 0)");
        QVERIFY(words->loadOnFirstPress());
        QCOMPARE(words->library().size(), published);
        m_site->run("DELETE FROM `dy_jiaobenciku_field` WHERE `aid` = 9999");
    }

    void useLibrarySwitchLoadsOnceAndOffersTheEnginesCommands()
    {
        QAction* useLibrary = m_window->action(ActionId::UseLibrary);
        AutocompleteController* ac = m_window->features().autocomplete;
        const HintIndex& index = m_window->services().hintIndex();
        QVERIFY(useLibrary && ac);
        // No engine is configured here, so the state holds GOM.
        QVERIFY(!useLibrary->isChecked()); // dimmed at start
        QCOMPARE(m_window->state().engineKind, u8("GOM"));

        useLibrary->trigger();
        QVERIFY(useLibrary->isChecked());
        QVERIFY(!ac->autocomplete()->AutocompleteOff());
        QVERIFY(m_platform.messageTexts().isEmpty());
        // Only published rows for GOM or 通用 go into the hint index.
        const int offered = m_site->value("SELECT COUNT(*) FROM `dy_jiaobenciku_field` WHERE `suoshukaifang` = 0 "
                                          "AND `suoshuyinqing` IN ('GOM', '通用')").toInt();
        QCOMPARE(index.size(), offered);

        CodeEditor* editor = m_window->editor();
        editor->setFocus();
        // Typing "checkle" opens the hint list with exactly two words in this order; the first
        // carries kind 2.
        QTest::keyClicks(editor, QStringLiteral("checkle"));
        HintList* list = ac->hintList();
        QVERIFY(list->isVisible());
        QStringList shown;
        for (int r = 0; r < list->count(); ++r)
            shown << QString::fromLatin1(list->entry(r).word);
        QCOMPARE(shown, (QStringList{u8("CHECKLEVEL"), u8("CHECKLEVELEX")}));
        QCOMPARE(list->entry(0).kind, 2);
        // Escape closes the hint list before the switch is toggled.
        QTest::keyClick(editor, Qt::Key_Escape);

        // Off and on again: no second load.
        useLibrary->trigger();
        QVERIFY(!useLibrary->isChecked());
        QVERIFY(ac->autocomplete()->AutocompleteOff());
        useLibrary->trigger();
        QVERIFY(useLibrary->isChecked());
        QCOMPARE(index.size(), offered);
    }

    void failedLoadSaysSoAndLeavesTheSwitchOff()
    {
        // The old window is destroyed first and a new folder made, so the new window reads only
        // the dead settings.
        m_window.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        openWindow(TestSite::deadSettings());
        QAction* useLibrary = m_window->action(ActionId::UseLibrary);
        useLibrary->trigger();
        QCOMPARE(m_platform.messageTexts(), QStringList{u8("远程词库连接失败")});
        QVERIFY(!useLibrary->isChecked());
        QVERIFY(m_window->features().autocomplete->autocomplete()->AutocompleteOff());
        // After the failure the switch stays unchecked, autocomplete stays off and the word
        // library stays empty.
        QVERIFY(m_window->services().wordLibrary().isEmpty());
        // The next press tries again.
        useLibrary->trigger();
        // The second press fails again, adding a second message.
        QCOMPARE(m_platform.messageTexts().size(), 2);
        QVERIFY(!useLibrary->isChecked());
    }

    // Releases the shared site after the last test.
    void cleanupTestCase() { m_site.reset(); }
};

QTEST_MAIN(WordLibraryControllerTest)
#include "wordlibrarycontroller_guitest.moc"
