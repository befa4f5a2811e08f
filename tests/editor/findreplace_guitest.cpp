// The replace window "替换…": its search, "替换(D)", "全部替换" and what it leaves alone.
#include "common/gbk.h"
#include "findfixture.h"
#include "editor/replacewindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class FindReplaceTest : public FindFixture {
    Q_OBJECT

private:
    // The replace window is the one the controller opened, so every test calls openReplaceWindow()
    // before its first control lookup.
    ReplaceWindow* window() const { return m_controller->replaceWindow(); }
    QWidget* toolWindow() const override { return window(); }
    // Only fills the search box and the replacement box; nothing is searched or replaced until a
    // button is clicked.
    void fill(const QString& search, const QString& replacement)
    {
        control<QComboBox>("组合框_查找内容")->setEditText(search);
        control<QLineEdit>("编辑框1")->setText(replacement);
    }
    void click(const char* button) { control<QPushButton>(button)->click(); }

private slots:
    void init() { setUpFind(); }

    void cleanup() { tearDownFind(); }

    // In UTF-8 "前" and the space take bytes 0 to 3, so the selection 4..10 is exactly the six
    // bytes of 欢迎, which the window takes into its search box. Unlike the find window, it has no
    // 全字匹配 box.
    void opensWithTheSelectionAndItsOwnControls()
    {
        setDocument("前 欢迎 后");
        m_editor->setSel(4, 10);
        m_controller->openReplaceWindow();
        QCOMPARE(window()->windowTitle(), u8("替换…"));
        QVERIFY(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!window()->isModal());
        QCOMPARE(control<QComboBox>("组合框_查找内容")->currentText(), u8("欢迎"));
        QVERIFY(control<QRadioButton>("单选框_向下")->isChecked());
        QVERIFY(!control<QCheckBox>("区分大小写")->isChecked());
        QVERIFY(!window()->findChild<QCheckBox*>(u8("全字匹配")));
        QCOMPARE(control<QLineEdit>("编辑框1")->text(), QString());
    }

    // The selected "xyz" is no match for "abc", yet 替换(D) replaces it. "替" is three UTF-8 bytes,
    // so the next "abc" found sits at 4..7. The second click turns that one into "替" too and moves
    // on to 8..11. Two replaces with the same text leave "abc" once in the history.
    void replaceReplacesAnySelectionThenFindsTheNext()
    {
        setDocument("xyz abc abc");
        m_editor->setSel(0, 3);
        m_controller->openReplaceWindow();
        fill(u8("abc"), u8("替"));
        click("替换(D)");
        QCOMPARE(m_editor->textUtf8(), QByteArray("替 abc abc"));
        QCOMPARE(selection(), qMakePair(4L, 7L));
        click("替换(D)");
        QCOMPARE(m_editor->textUtf8(), QByteArray("替 替 abc"));
        QCOMPARE(selection(), qMakePair(8L, 11L));
        QCOMPARE(m_controller->replaceHistory(), QStringList{u8("abc")});
    }

    // An empty replacement deletes the selected "xyz " (bytes 0..4). The search then finds the
    // remaining "abc", now at 0..3.
    void replaceWithAnEmptyBoxDeletesTheSelection()
    {
        setDocument("xyz abc");
        m_editor->setSel(0, 4);
        m_controller->openReplaceWindow();
        fill(u8("abc"), QString());
        click("替换(D)");
        QCOMPARE(m_editor->textUtf8(), QByteArray("abc"));
        QCOMPARE(selection(), qMakePair(0L, 3L));
    }

    // The caret is at 0 with nothing selected, so the first press of D only finds the first "abc"
    // and leaves the text unchanged. The press of F on 查找下一个(F) then goes on from that selection
    // to 4..7.
    void replaceWithoutSelectionOnlySearches()
    {
        setDocument("abc abc");
        m_controller->openReplaceWindow();
        fill(u8("abc"), u8("x"));
        QTest::keyClick(control<QPushButton>("替换(D)"), Qt::Key_D);
        QCOMPARE(m_editor->textUtf8(), QByteArray("abc abc"));
        QCOMPARE(selection(), qMakePair(0L, 3L));
        QTest::keyClick(control<QPushButton>("查找下一个(F)"), Qt::Key_F);
        QCOMPARE(selection(), qMakePair(4L, 7L));
    }

    // Each row types search and replacement into the replace window, sets 区分大小写 and compares the
    // whole document after 全部替换.
    void replaceAll_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QByteArray>("expected");

        // 0x81 0x61: one character whose second byte is the code of "a".
        const QByteArray trailA = gbk::toUtf8(QByteArray("\x81\x61", 2));
        // With case ignored, "abc", "ABC" and "Abc" are all replaced, while the line break and the
        // Chinese text stay.
        QTest::newRow("every case") << QByteArray("abc ABC Abc\r\n中文abc") << u8("abc") << u8("x")
                                    << false << QByteArray("x x x\r\n中文x");
        QTest::newRow("upper search") << QByteArray("abc aBc") << u8("ABC") << u8("欢迎") << false
                                      << QByteArray("欢迎 欢迎");
        QTest::newRow("chinese search") << QByteArray("欢迎光临，欢迎") << u8("欢迎") << u8("Hi")
                                        << false << QByteArray("Hi光临，Hi");
        // Matches don't overlap: "aaaa" holds two matches of "aa", each becomes "a", giving "aa".
        QTest::newRow("no overlaps") << QByteArray("aaaa") << u8("aa") << u8("a") << false
                                     << QByteArray("aa");
        QTest::newRow("empty replacement") << QByteArray("a;b;c") << u8(";") << QString() << false
                                           << QByteArray("abc");
        // The trail byte that equals "a" isn't matched, so only the separate "A", matched with
        // case ignored, becomes "b".
        QTest::newRow("half characters untouched") << (trailA + "A") << u8("a") << u8("b") << false
                                                   << (trailA + "b");
        QTest::newRow("match case ticked") << QByteArray("abc ABC") << u8("abc") << u8("x") << true
                                           << QByteArray("x ABC");
        // A character that GBK can't hold survives the replacement, and both "abc" and "ABC" are
        // still replaced.
        QTest::newRow("character outside GBK kept")
            << QByteArray("😀 abc ABC") << u8("abc") << u8("x") << false << QByteArray("😀 x x");
        // An empty search text leaves the document as it was.
        QTest::newRow("empty search") << QByteArray("abc") << QString() << u8("x") << false
                                      << QByteArray("abc");
    }

    // 全部替换 shows no message box and adds nothing to the replace history. Unless the search is
    // empty, it leaves the caret at the end of the document.
    void replaceAll()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(bool, matchCase);
        QFETCH(QByteArray, expected);
        setDocument(document);
        m_controller->openReplaceWindow();
        fill(search, replacement);
        control<QCheckBox>("区分大小写")->setChecked(matchCase);
        click("全部替换");
        QCOMPARE(m_editor->textUtf8(), expected);
        QVERIFY(m_platform->calls.isEmpty());
        QVERIFY(m_controller->replaceHistory().isEmpty());
        if (!search.isEmpty())
            QCOMPARE(m_editor->currentPos(), m_editor->length());
    }

    // All replacements made by one 全部替换 come back with a single undo() call.
    void replaceAllIsUndoneInOneStep()
    {
        setDocument("abc 欢迎 ABC");
        m_controller->openReplaceWindow();
        fill(u8("abc"), u8("x"));
        click("全部替换");
        QCOMPARE(m_editor->textUtf8(), QByteArray("x 欢迎 x"));
        m_editor->undo();
        QCOMPARE(m_editor->textUtf8(), QByteArray("abc 欢迎 ABC"));
    }

    // A search in the replace window enables "下一处" again. It doesn't set the controller's find
    // state or find history.
    void searchesHereLeaveTheFindStateAlone()
    {
        setDocument("abc abc");
        m_controller->openReplaceWindow();
        fill(u8("abc"), QString());
        m_next->setEnabled(false);
        click("查找下一个(F)");
        QCOMPARE(selection(), qMakePair(0L, 3L));
        QVERIFY(m_next->isEnabled());
        QVERIFY(m_controller->state().utf8.isEmpty());
        QVERIFY(m_controller->findHistory().isEmpty());

        m_previous->setEnabled(false);
        // With no find state set, triggering "下一处" moves nothing and shows no message; it only
        // enables "上一处".
        m_next->trigger();   // no search of the find window to repeat
        QCOMPARE(selection(), qMakePair(0L, 3L));
        QVERIFY(m_previous->isEnabled());
        QVERIFY(m_platform->calls.isEmpty());
    }

    // 替换(D) replaces the selected "abc" with "x" and then finds no further "abc", so the not-found
    // message shows. The callback records that the stay-on-top flag was off while the message was
    // up. The last check shows the flag is back once the message closes.
    void notFoundLeavesTheTopWhileTheMessageShows()
    {
        setDocument("abc");
        m_editor->setSel(0, 3);
        m_controller->openReplaceWindow();
        fill(u8("abc"), u8("x"));
        bool onTop = true;
        m_platform->onMessage = [&](const ScriptedPlatform::Call&) {
            onTop = window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        };
        click("替换(D)");
        QCOMPARE(m_editor->textUtf8(), QByteArray("x"));
        QCOMPARE(m_platform->messageTexts(), QStringList{u8("没有找到与“abc”匹配的文本")});
        QCOMPARE(m_platform->messages().first().caption, u8("查找"));
        QVERIFY(!onTop);
        QVERIFY(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

QTEST_MAIN(FindReplaceTest)
#include "findreplace_guitest.moc"
