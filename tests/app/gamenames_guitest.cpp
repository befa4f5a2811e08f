// The version's names in the main window: typing "GIVE 金" in a script of the version offers
// its items in the hint list "提示列表框" with the item's kind beside the list ("候选说明"), and
// "检查脚本" reports the item the version lacks with the name meant - or, in a version without
// tables, says once in its heading that items and monsters went unchecked.
#include "app/autocompletecontroller.h"
#include "app/mainwindowfixture.h"
#include "app/scripteditorcontroller.h"
#include "common/u8.h"
#include "editor/checkpanel.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/gamenamehints.h"
#include "editor/gamenamesfixture.h"
#include "editor/hintlist.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>

class GameNamesWindowTest : public QObject {
    Q_OBJECT

    static void saveShot(QWidget& window, const char* name)
    {
        const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            window.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }

    static void commit(QWidget* editor, const char* utf8)
    {
        QInputMethodEvent event;
        event.setCommitString(u8(utf8));
        QApplication::sendEvent(editor, &event);
    }

    // A script of the fixture version, open in the window and the names read.
    static void openScript(MainWindow& main, const QString& script, const QByteArray& gbkText)
    {
        writeBytes(script, gbkText);
        main.resize(960, 640);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.workspace()->OpenInTab(script);
        GameNamesSource* names = main.features().autocomplete->gameNames();
        QTRY_VERIFY(names->current() != nullptr);
        main.editor()->gotoPos(main.editor()->length());
        main.editor()->setFocus();
    }

private slots:
    void typingAnItemOffersTheVersionsItemsWithTheirKind()
    {
        MainWindowFixture fixture;
        fixture::writeVersion(fixture.version.root());
        std::unique_ptr<MainWindow> main = fixture.start();
        openScript(*main, fixture.version.path(u8("Mir200/Envir/Market_Def/药店-0.txt")),
                   gbk::lit("[@main]\r\n#IF\r\n#ACT\r\n"));
        CodeEditor* editor = main->editor();
        QTest::keyClicks(editor, QStringLiteral("GIVE "));
        commit(editor, "金");

        auto* list = main->findChild<HintList*>(u8("提示列表框"));
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->count(), 2);
        QCOMPARE(gbk::decode(list->entry(0).word), u8("金创药(小)包"));
        QCOMPARE(gbk::decode(list->entry(1).word), u8("金币"));
        auto* tip = main->findChild<QLabel*>(u8("候选说明"));
        QVERIFY(tip);
        QTRY_VERIFY(tip->isVisible());
        QCOMPARE(tip->text(), u8("捆装物品（StdMode 31）"));
        saveShot(*main, "gamenames_hintlist");

        QTest::keyClick(editor, Qt::Key_Down);  // into the list, on 金币
        QCOMPARE(tip->text(), u8("货币（GoldName）"));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(editor->textUtf8().endsWith(u8("GIVE 金币 ").toUtf8()));

        // A monster with its level; a map with its title.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("RECALLMOB k"));
        QCOMPARE(gbk::decode(list->entry(0).word), u8("骷髅"));
        QTRY_COMPARE(tip->text(), u8("等级 12"));
        saveShot(*main, "gamenames_monster");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("ISONMAP 0"));
        QCOMPARE(list->count(), 1);
        QTRY_COMPARE(tip->text(), u8("比奇省"));
    }

    void theCheckReportsTheItemMeant()
    {
        MainWindowFixture fixture;
        fixture::writeVersion(fixture.version.root());
        std::unique_ptr<MainWindow> main = fixture.start();
        openScript(*main, fixture.version.path(u8("Mir200/Envir/Market_Def/药店-0.txt")),
                   gbk::lit("[@main]\r\n#IF\r\n#ACT\r\nGIVE 金创药（小）包 1\r\nMAPMOVE 0 10 10\r\n"));
        main->action("script.check")->trigger();
        CheckPanel* panel = main->features().scriptEditor->checkPanel();
        QCOMPARE(panel->rowCount(), 1);
        QVERIFY(panel->list()->model()->index(0, 0).data().toString().endsWith(
            u8("未知物品“金创药（小）包”，是否应为“金创药(小)包”")));
        // The fixture's MapInfo.txt defines map 0 but its version has every table: nothing unchecked.
        QVERIFY(!panel->findChild<QLabel*>(u8("检查结果标题"))->text().contains(u8("未检查")));
        saveShot(*main, "gamenames_check");
    }

    void aVersionWithoutTablesSaysSoOnce()
    {
        MainWindowFixture fixture;  // the fixture version has a map list, no tables
        std::unique_ptr<MainWindow> main = fixture.start();
        openScript(*main, fixture.version.path(u8("Mir200/Envir/Market_Def/药店-0.txt")),
                   gbk::lit("[@main]\r\n#ACT\r\nGIVE 屠龙 1\r\nGIVE 屠龙刀 1\r\nMAPMOVE 01 10 10\r\n"));
        main->action("script.check")->trigger();
        CheckPanel* panel = main->features().scriptEditor->checkPanel();
        QCOMPARE(panel->rowCount(), 1);
        QVERIFY(panel->list()->model()->index(0, 0).data().toString().endsWith(u8("未知地图“01”，是否应为“0”")));
        QCOMPARE(panel->findChild<QLabel*>(u8("检查结果标题"))->text(),
                 u8("药店-0.txt：发现1处问题；未检查物品、怪物名称：版本中没有可读的 Mud2\\DB\\StdItems.DB、Mud2\\DB\\Monster.DB"));
    }
};

QTEST_MAIN(GameNamesWindowTest)
#include "gamenames_guitest.moc"
