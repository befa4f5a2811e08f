// The find window "查找…" with "下一处" and "上一处": what the user sees and what each click does.
#include "findfixture.h"
#include "editor/findwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

class FindWindowTest : public FindFixture {
    Q_OBJECT

private:
    // The controller owns the find window. control() looks only inside it, so each test opens it
    // before its first lookup.
    FindWindow* window() const { return m_controller->findWindow(); }
    QWidget* toolWindow() const override { return window(); }
    // Each call types the text and clicks 查找(F); every click is a full search that also feeds the
    // history and the controller's find state.
    void search(const QString& text)
    {
        control<QComboBox>("组合框_查找内容")->setEditText(text);
        control<QPushButton>("查找(F)")->click();
    }

private slots:
    void init() { setUpFind(); }

    void cleanup() { tearDownFind(); }

    // In "前 欢迎 后" bytes 4..10 are 欢迎, which the window takes as its search text. Every option box
    // starts unticked and the direction starts at 向下.
    void opensOnTopWithTheSelectionInTheBox()
    {
        setDocument("前 欢迎 后");
        m_editor->setSel(4, 10);
        m_controller->openFindWindow();
        QVERIFY(window());
        QCOMPARE(window()->windowTitle(), u8("查找…"));
        QVERIFY(window()->isVisible());
        QVERIFY(!window()->isModal());
        QVERIFY(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(control<QComboBox>("组合框_查找内容")->currentText(), u8("欢迎"));
        QVERIFY(control<QRadioButton>("单选框_向下")->isChecked());
        for (const char* name : {"全字匹配", "区分大小写", "循环查找"})
            QVERIFY(!control<QCheckBox>(name)->isChecked());

        // Opening it again keeps the same window and takes the new selection (none here).
        QPointer<FindWindow> first = window();
        control<QRadioButton>("单选框_向上")->setChecked(true);
        m_editor->setSel(2, 2);
        m_controller->openFindWindow();
        QCOMPARE(window(), first.data());
        QCOMPARE(control<QComboBox>("组合框_查找内容")->currentText(), QString());
        QVERIFY(control<QRadioButton>("单选框_向上")->isChecked());
    }

    // Return and Enter both search. The second search goes on from 0..3 and finds "ABC" at 4..7,
    // because case is ignored by default.
    void enterInTheSearchBoxSearches()
    {
        setDocument("abc ABC Abc");
        m_controller->openFindWindow();
        auto* box = control<QComboBox>("组合框_查找内容");
        box->setEditText(u8("abc"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(selection(), qMakePair(0L, 3L));
        QTest::keyClick(box->lineEdit(), Qt::Key_Enter);
        QCOMPARE(selection(), qMakePair(4L, 7L));
        QCOMPARE(box->count(), 1); // Enter adds no entry of its own to the list
    }

    // Case is ignored: "ABC" first matches "abc" at 0..3, and searching again from there gives
    // 4..7. Switched to 向上, the search from 4..7 goes back to 0..3. The controller's state keeps
    // both the typed text and its UTF-8 bytes.
    void searchesDownAndUpFromTheSelection()
    {
        setDocument("abc ABC Abc");
        m_controller->openFindWindow();
        search(u8("ABC"));
        QCOMPARE(selection(), qMakePair(0L, 3L));
        search(u8("ABC"));
        QCOMPARE(selection(), qMakePair(4L, 7L));
        control<QRadioButton>("单选框_向上")->setChecked(true);
        search(u8("abc"));
        QCOMPARE(selection(), qMakePair(0L, 3L));
        QVERIFY(m_platform->messages().isEmpty());
        QCOMPARE(m_controller->state().typed, u8("abc"));
        QCOMPARE(m_controller->state().utf8, QByteArray("abc"));
    }

    // The history keeps each text once, in the order first searched. After 关闭, the window is only
    // marked for deletion. deleteClosedWindows() processes that deletion, so the QPointer becomes
    // null.
    void historyKeepsEachTextOnceAcrossCloseAndReopen()
    {
        setDocument("abc abc 欢迎");
        m_controller->openFindWindow();
        search(u8("abc"));
        search(u8("abc"));
        search(u8("欢迎"));
        QCOMPARE(m_controller->findHistory(), (QStringList{u8("abc"), u8("欢迎")}));
        QCOMPARE(control<QComboBox>("组合框_查找内容")->count(), 2);
        QCOMPARE(control<QComboBox>("组合框_查找内容")->currentText(), u8("欢迎"));

        QPointer<FindWindow> closed = window();
        control<QPushButton>("关闭")->click();
        deleteClosedWindows();
        QVERIFY(closed.isNull());

        // The new window refills its list from the controller's history, while the direction
        // returns to 向下. The typed text lives on in the controller, not in the window.
        m_controller->openFindWindow();
        auto* box = control<QComboBox>("组合框_查找内容");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), u8("abc"));
        QCOMPARE(box->itemText(1), u8("欢迎"));
        QVERIFY(control<QRadioButton>("单选框_向下")->isChecked());
        QCOMPARE(m_controller->state().typed, u8("欢迎"));
    }

    // The selection 4..7 is the final "xyz", so a downward search for "abc" finds nothing. One
    // message with an Ok button shows. While it is up, the window stays visible but loses
    // stay-on-top; afterwards it is on top again and the selection hasn't moved.
    void notFoundLeavesTheTopWhileTheMessageShows()
    {
        setDocument("abc xyz");
        m_editor->setSel(4, 7);
        m_controller->openFindWindow();
        bool onTopDuringMessage = true;
        bool visibleDuringMessage = false;
        m_platform->onMessage = [&](const ScriptedPlatform::Call&) {
            onTopDuringMessage = window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            visibleDuringMessage = window()->isVisible();
        };
        search(u8("abc"));
        QCOMPARE(m_platform->messages().size(), 1);
        const ScriptedPlatform::Call message = m_platform->messages().first();
        QCOMPARE(message.text, u8("没有找到与“abc”匹配的文本"));
        QCOMPARE(message.caption, u8("查找"));
        QCOMPARE(message.buttons, Platform::Buttons::Ok);
        QVERIFY(!onTopDuringMessage);
        QVERIFY(visibleDuringMessage);
        QVERIFY(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window()->isVisible());
        QCOMPARE(selection(), qMakePair(4L, 7L));
    }

    // An empty search text has no effect at all: no message, no history entry and no find state.
    void emptyTextDoesNothing()
    {
        setDocument("abc");
        m_controller->openFindWindow();
        search(QString());
        QVERIFY(m_platform->calls.isEmpty());
        QVERIFY(m_controller->findHistory().isEmpty());
        QVERIFY(m_controller->state().utf8.isEmpty());
    }

    // A press of F on the focused 查找(F) button clicks it, finding "abc" at 2..5 in "x abc". The
    // same key on the search box runs no search, so the selection stays put.
    void keyFClicksTheFocusedFindButton()
    {
        setDocument("x abc");
        m_controller->openFindWindow();
        control<QComboBox>("组合框_查找内容")->setEditText(u8("abc"));
        auto* find = control<QPushButton>("查找(F)");
        QTest::keyClick(find, Qt::Key_F);
        QCOMPARE(selection(), qMakePair(2L, 5L));
        // Elsewhere F is just a letter.
        auto* box = control<QComboBox>("组合框_查找内容");
        QTest::keyClick(box, Qt::Key_F);
        QCOMPARE(selection(), qMakePair(2L, 5L));
    }

    // Before any search, each repeat action only re-enables the other one. It shows no message and
    // leaves the caret at 0.
    void repeatsBeforeAnySearchOnlyEnableTheOther()
    {
        setDocument("abc abc");
        m_next->setEnabled(false);
        m_previous->trigger();
        QVERIFY(m_next->isEnabled());
        m_previous->setEnabled(false);
        m_next->trigger();
        QVERIFY(m_previous->isEnabled());
        QVERIFY(m_platform->calls.isEmpty());
        QCOMPARE(selection(), qMakePair(0L, 0L));
    }

    // Each "下一处" repeats the search for "ABC" with case ignored: 4..7, then 8..11. One more finds
    // nothing: it shows a message, disables "下一处" and keeps the selection. "上一处" enables it again
    // and steps back. After 0..3, the next "上一处" fails, disables itself and brings the message
    // count to 2.
    void nextAndPreviousRepeatTheLastSearchAndSwitchEachOther()
    {
        setDocument("abc abc abc");
        m_controller->openFindWindow();
        search(u8("ABC"));
        QCOMPARE(selection(), qMakePair(0L, 3L));
        m_next->trigger();
        QCOMPARE(selection(), qMakePair(4L, 7L));
        m_next->trigger();
        QCOMPARE(selection(), qMakePair(8L, 11L));
        QVERIFY(m_platform->messages().isEmpty());

        m_next->trigger();   // nothing after the last one
        QCOMPARE(m_platform->messageTexts(), QStringList{u8("没有找到与“ABC”匹配的文本")});
        QCOMPARE(m_platform->messages().first().caption, u8("查找"));
        QVERIFY(!m_next->isEnabled());
        QVERIFY(m_previous->isEnabled());
        QCOMPARE(selection(), qMakePair(8L, 11L));

        m_previous->trigger();
        QVERIFY(m_next->isEnabled());
        QCOMPARE(selection(), qMakePair(4L, 7L));
        m_previous->trigger();
        m_previous->trigger();
        QVERIFY(!m_previous->isEnabled());
        QCOMPARE(m_platform->messages().size(), 2);

        // A successful search in the window enables both again.
        search(u8("abc"));
        QVERIFY(m_next->isEnabled());
        QVERIFY(m_previous->isEnabled());
    }

    // With case and whole word both ticked, "ABC" at 0 and "xabc" are skipped, leaving 9..12.
    // "下一处" then meets only "ABC" at 13 and fails once. With just 循环查找 ticked, both the window
    // search and the repeat from 13..16 wrap to 0..3 without a second message.
    void tickedOptionsApplyToTheWindowAndItsRepeats()
    {
        setDocument("ABC xabc abc ABC");
        m_controller->openFindWindow();
        control<QCheckBox>("区分大小写")->setChecked(true);
        control<QCheckBox>("全字匹配")->setChecked(true);
        search(u8("abc"));
        QCOMPARE(selection(), qMakePair(9L, 12L));
        m_next->trigger();   // the last ABC differs in case
        QCOMPARE(m_platform->messages().size(), 1);

        control<QCheckBox>("区分大小写")->setChecked(false);
        control<QCheckBox>("全字匹配")->setChecked(false);
        control<QCheckBox>("循环查找")->setChecked(true);
        m_editor->setSel(13, 16);
        search(u8("abc"));   // wraps to the start
        QCOMPARE(selection(), qMakePair(0L, 3L));
        m_editor->setSel(13, 16);
        m_next->trigger();
        QCOMPARE(selection(), qMakePair(0L, 3L));
        QCOMPARE(m_platform->messages().size(), 1);
    }
};

QTEST_MAIN(FindWindowTest)
#include "findwindow_guitest.moc"
