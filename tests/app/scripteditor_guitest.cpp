// The script tools of the main window: a label jump into another script and back, the hint
// list candidate's explanation, the library list found by pinyin initials, the colouring switch,
// the outline, the check of the current script and the session that comes back after a restart.
#include "app/actionids.h"
#include "app/appservices.h"
#include "app/features.h"
#include "app/mainwindow.h"
#include "app/scripteditorcontroller.h"
#include "common/gbk.h"
#include "common/u8.h"
#include "editor/checkpanel.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/hintlist.h"
#include "editor/outlinepanel.h"
#include "editor/scriptcolouring.h"
#include "editor/scriptlexer.h"
#include "remote/wordentry.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

class ScriptEditorTest : public QObject {
    Q_OBJECT

    // A version whose folders are spelt in another letter case than the scripts write them.
    QString makeVersion(const QTemporaryDir& dir)
    {
        QDir root(dir.path());
        root.mkpath("ver/mir200/envir/questdiary");
        root.mkpath("ver/mir200/envir/market_def");
        writeBytes(dir.filePath("ver/mir200/envir/questdiary/通用.txt"),
                   gbk::lit(";公共脚本\r\n\r\n[@Start]\r\n#SAY\r\n开始\r\n[@SELL]\r\n#SAY\r\n卖\r\n"));
        writeBytes(dir.filePath("ver/mir200/envir/market_def/商人-0.txt"),
                   gbk::lit("[@main]\r\n#SAY\r\n<卖/@sell>\r\n#CALL [\\通用.TXT] @sell\r\n[@sell]\r\nGOTO @main\r\n"));
        return dir.filePath("ver");
    }

    void openWindow(MainWindow& window, const QString& version)
    {
        window.services().state().versionPath = version;
        window.resize(923, 614);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // With KORVANE_SCREENSHOT_DIR set, the window as the test left it, for a person to look at.
    static void saveShot(QWidget& window, const char* name)
    {
        const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            window.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }

    static long lineOfCaret(CodeEditor* e)
    {
        return e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, e->currentPos());
    }
    static void caretToLine(CodeEditor* e, long line)
    {
        e->gotoPos(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    }

private slots:
    void jumpIntoAnotherScriptAndBack()
    {
        QTemporaryDir start;
        ScriptedPlatform platform;
        MainWindow window(platform, start.path());
        const QString version = makeVersion(start);
        openWindow(window, version);
        DocumentWorkspace* docs = window.workspace();
        CodeEditor* e = window.editor();
        docs->OpenInTab(start.filePath("ver/mir200/envir/market_def/商人-0.txt"));

        // "#CALL [\通用.TXT] @sell": the file is found ignoring case, the label too.
        caretToLine(e, 3);
        const long from = e->currentPos();
        window.action("script.jump")->trigger();
        QCOMPARE(docs->currentTitle(), u8("通用.txt"));
        QCOMPARE(lineOfCaret(e), 5L);

        // Back to the caller, where the jump started.
        window.action("script.back")->trigger();
        QCOMPARE(docs->currentTitle(), u8("商人-0.txt"));
        QCOMPARE(e->currentPos(), from);

        // A button jumps inside the script; a label that is not there is only said.
        caretToLine(e, 2);
        window.action("script.jump")->trigger();
        QCOMPARE(lineOfCaret(e), 4L);
        e->clearAll();
        e->addTextUtf8("GOTO @nowhere\r\n");
        e->gotoPos(0);
        window.action("script.jump")->trigger();
        QCOMPARE(lineOfCaret(e), 0L);
        QVERIFY(window.statusBar()->currentMessage().contains(u8("没有找到标签 @nowhere")));
        QVERIFY(platform.messageTexts().isEmpty());
    }

    void outlineFollowsTheScriptAndMovesTheCaret()
    {
        QTemporaryDir start;
        ScriptedPlatform platform;
        MainWindow window(platform, start.path());
        openWindow(window, makeVersion(start));
        window.workspace()->OpenInTab(start.filePath("ver/mir200/envir/questdiary/通用.txt"));
        auto* panel = window.features().scriptEditor->outlinePanel();
        QTRY_COMPARE(panel->list()->model()->rowCount(), 2);
        QCOMPARE(panel->list()->model()->index(1, 0).data().toString(), u8("@SELL"));

        // Typing a new section shows it after a short pause.
        CodeEditor* e = window.editor();
        e->gotoPos(e->length());
        e->addTextUtf8("[@买东西]\r\n");
        QTRY_COMPARE(panel->list()->model()->rowCount(), 3);

        panel->filterBox()->setText(u8("买"));
        QCOMPARE(panel->list()->model()->rowCount(), 1);
        emit panel->list()->clicked(panel->list()->model()->index(0, 0));
        QCOMPARE(lineOfCaret(e), 8L);
    }

    void explanationsOfTheLibrary()
    {
        QTemporaryDir start;
        ScriptedPlatform platform;
        MainWindow window(platform, start.path());
        openWindow(window, makeVersion(start));
        AppServices& services = window.services();
        services.state().engineKind = u8("GOM");
        services.wordLibrary().append(WordEntry{"1", gbk::lit("通用"), "1", "GIVE", gbk::lit("给予物品")});
        services.wordLibrary().append(WordEntry{"2", gbk::lit("通用"), "2", "CHECKGOLD", gbk::lit("检测金币")});
        services.hintIndex().Add("GIVE", 1);
        services.hintIndex().Add("GIVEGOLD", 1);
        window.action(ActionId::UseLibrary)->trigger();

        // The hint list's current candidate shows its explanation beside the list.
        CodeEditor* e = window.editor();
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("gi"));
        auto* list = window.findChild<HintList*>(u8("提示列表框"));
        QVERIFY(list->isVisible());
        // The first candidate is current from the start, and its explanation shows at once.
        auto* shownAtOnce = window.findChild<QLabel*>(u8("候选说明"));
        QVERIFY(shownAtOnce && shownAtOnce->isVisible());
        QCOMPARE(shownAtOnce->text(), u8("给予物品"));
        list->setCurrentRow(1);  // GIVEGOLD: the library has no word on it
        auto* tipFirst = window.findChild<QLabel*>(u8("候选说明"));
        QVERIFY(tipFirst && !tipFirst->isVisible());
        list->setCurrentRow(0);
        auto* tip = window.findChild<QLabel*>(u8("候选说明"));
        QVERIFY(tip);
        QTRY_VERIFY(tip->isVisible());
        QCOMPARE(tip->text(), u8("给予物品"));
        saveShot(window, "candidate-tip");
        QVERIFY(tip->x() >= list->geometry().right() || tip->geometry().right() <= list->x());
        QTest::keyClick(e, Qt::Key_Escape);
        list->hide();
        QVERIFY(!tip->isVisible());

        // "脚本词库" finds a command by the pinyin initials of its explanation; a double-click
        // puts it at the caret.
        window.wordSearchBox()->setText(QStringLiteral("jcjb"));
        QListView* words = window.wordList();
        QCOMPARE(words->model()->rowCount(), 1);
        const QModelIndex row = words->model()->index(0, 0);
        QCOMPARE(row.data().toString(), QStringLiteral("CHECKGOLD"));
        emit words->clicked(row);
        QVERIFY(window.statusBar()->currentMessage().contains(u8("检测金币")));
        e->clearAll();
        emit words->doubleClicked(row);
        QCOMPARE(e->textUtf8(), QByteArray("CHECKGOLD"));
    }

    void colouringSwitchesOnAndOff()
    {
        QTemporaryDir start;
        ScriptedPlatform platform;
        MainWindow window(platform, start.path());
        openWindow(window, makeVersion(start));
        CodeEditor* e = window.editor();
        window.workspace()->OpenInTab(start.filePath("ver/mir200/envir/market_def/商人-0.txt"));
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETLEXER), 8L);  // the standard look first

        QAction* colouring = window.action("script.colouring");
        colouring->trigger();
        QVERIFY(colouring->isChecked());
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETLEXER), 0L);
        e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 1L), long(scriptlexer::Label));
        window.leftPane()->setCurrentIndex(window.leftPane()->count() - 1);
        QTest::qWait(400);
        saveShot(window, "colouring-outline");

        colouring->trigger();
        QCOMPARE(e->SendScintilla(QsciScintillaBase::SCI_GETLEXER), 8L);
    }

    // Styles belong to each document: switching the colouring on reaches the tabs that were
    // styled with the standard look before, not only the one in front.
    void colouringReachesTheOtherTabs()
    {
        using B = QsciScintillaBase;
        QTemporaryDir start;
        ScriptedPlatform platform;
        MainWindow window(platform, start.path());
        openWindow(window, makeVersion(start));
        CodeEditor* e = window.editor();
        DocumentWorkspace* docs = window.workspace();
        docs->OpenInTab(start.filePath("ver/mir200/envir/market_def/商人-0.txt"));
        e->SendScintilla(B::SCI_COLOURISE, 0L, -1L); // styled with the standard look
        QVERIFY(e->SendScintilla(B::SCI_GETSTYLEAT, 1L) != long(scriptlexer::Label));
        docs->OpenInTab(start.filePath("ver/mir200/envir/questdiary/通用.txt"));

        window.action("script.colouring")->trigger();
        docs->tabs()->setCurrentIndex(1);
        QTRY_COMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, 1L), long(scriptlexer::Label));

        // And back: the standard look reaches the other tab as well.
        window.action("script.colouring")->trigger();
        docs->tabs()->setCurrentIndex(2);
        docs->tabs()->setCurrentIndex(1);
        QTRY_VERIFY(e->SendScintilla(B::SCI_GETSTYLEAT, 1L) != long(scriptlexer::Label));
    }

    void checkOfTheCurrentScript()
    {
        QTemporaryDir start;
        ScriptedPlatform platform;
        MainWindow window(platform, start.path());
        openWindow(window, makeVersion(start));
        CodeEditor* e = window.editor();
        e->addTextUtf8("[@main]\r\nGOTO @gone\r\n#CALL [\\无.txt] @x\r\n");
        window.action("script.check")->trigger();
        CheckPanel* panel = window.features().scriptEditor->checkPanel();
        QCOMPARE(panel->rowCount(), 2);
        QVERIFY(panel->isVisible());
        emit panel->list()->doubleClicked(panel->list()->model()->index(1, 0));
        QCOMPARE(lineOfCaret(e), 2L);
    }

    void sessionComesBackAfterARestart()
    {
        QTemporaryDir start;
        ScriptedPlatform platform;
        const QString version = makeVersion(start);
        const QString first = start.filePath("ver/mir200/envir/market_def/商人-0.txt");
        const QString second = start.filePath("ver/mir200/envir/questdiary/通用.txt");
        const QString gone = start.filePath("ver/gone.txt");
        writeBytes(gone, "x");
        {
            MainWindow window(platform, start.path());
            openWindow(window, version);
            window.setGeometry(120, 90, 800, 560);
            window.workspace()->OpenInTab(first);
            window.workspace()->OpenInTab(gone);
            window.workspace()->OpenInTab(second);
            window.editor()->gotoPos(12);
            window.workspace()->tabs()->setCurrentIndex(1);
            window.editor()->gotoPos(7);
            window.action("script.colouring")->trigger();
            window.services().wordLibrary().append(WordEntry{"1", gbk::lit("通用"), "1", "GIVE", ""});
            window.action(ActionId::UseLibrary)->trigger();
            QVERIFY(window.action(ActionId::UseLibrary)->isChecked());
            // The user leaves the find window somewhere of their own.
            window.action(ActionId::Find)->trigger();
            QWidget* find = window.findChild<QWidget*>(u8("查找…"));
            QVERIFY(find && find->isVisible());
            find->move(find->screen()->availableGeometry().topLeft() + QPoint(70, 50));
            find->close();
            QVERIFY(window.features().scriptEditor->saveSession());
        }
        QFile::remove(gone);
        MainWindow again(platform, start.path());
        again.services().state().versionPath = version;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        DocumentWorkspace* docs = again.workspace();
        QCOMPARE(docs->count(), 2);
        QCOMPARE(docs->document(1).title, u8("商人-0.txt"));
        QCOMPARE(docs->document(2).title, u8("通用.txt"));
        QCOMPARE(docs->currentNumber(), 1);
        QCOMPARE(again.editor()->currentPos(), 7L);
        docs->tabs()->setCurrentIndex(2);
        QCOMPARE(again.editor()->currentPos(), 12L);
        QVERIFY(again.action("script.colouring")->isChecked());
        QVERIFY(again.features().scriptEditor->colouring()->isEnabled());
        QCOMPARE(again.geometry().size(), QSize(800, 560));
        QVERIFY(again.statusBar()->currentMessage().contains(u8("gone.txt")));
        again.action(ActionId::Find)->trigger();
        QWidget* find = again.findChild<QWidget*>(u8("查找…"));
        QVERIFY(find && find->isVisible());
        QCOMPARE(find->pos(), find->screen()->availableGeometry().topLeft() + QPoint(70, 50));
        // "使用词库" was on: it is switched on again, which loads the library (from a database
        // this test may not have, in which case the failure is told).
        QVERIFY(again.action(ActionId::UseLibrary)->isChecked()
                || platform.messageTexts().contains(u8("远程词库连接失败")));
    }
};

QTEST_MAIN(ScriptEditorTest)
#include "scripteditor_guitest.moc"
