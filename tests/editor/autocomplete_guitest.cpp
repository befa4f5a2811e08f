// The hint list at work in a real editor: typing, the keys in the editor and in the list,
// the double click, the mouse, and the switch "使用词库". The main window's own list and
// switch are tested with the app's controllers.
#include "common/gbk.h"
#include "editor/autocomplete.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/hintindex.h"
#include "editor/hintlist.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

class AutocompleteTest : public QObject {
    Q_OBJECT

    struct Fixture {
        ScriptedPlatform platform;
        QWidget window;
        QTabWidget* tabs = nullptr;
        CodeEditor* editor = nullptr;
        DocumentWorkspace* workspace = nullptr;
        HintList* list = nullptr;
        HintIndex index;
        std::unique_ptr<Autocomplete> autocomplete;
        // What the first press of the switch runs; none: the switch only flips.
        std::function<bool()> loader;

        Fixture()
        {
            auto* layout = new QVBoxLayout(&window);
            tabs = new QTabWidget(&window);
            tabs->setObjectName(QString::fromUtf8("文件选择夹"));
            editor = new CodeEditor(tabs);
            tabs->addTab(editor, QString());
            layout->addWidget(tabs);
            workspace = new DocumentWorkspace(tabs, editor, platform, &window);
            workspace->OpenInTab(QString());
            list = new HintList(&window);
            for (const auto& [word, kind] : std::initializer_list<std::pair<const char*, int>>{
                     {"GIVE", 1}, {"GIVEGOLD", 1}, {"giveex", 3}, {"TAKE", 2}, {"中文", 2},
                     {"CHECKLEVEL", 2}})
                index.Add(gbk::lit(word), kind);
            autocomplete = std::make_unique<Autocomplete>(editor, workspace, list, index, [this] {
                return loader ? loader() : true;
            });
            window.resize(700, 500);
            window.show();
            window.activateWindow();
            editor->setFocus();
        }

        QStringList items() const
        {
            QStringList out;
            for (int i = 0; i < list->count(); ++i)
                out << gbk::decode(list->entry(i).word);
            return out;
        }
        QString text() const { return QString::fromUtf8(editor->textUtf8()); }
        void type(const char* ascii) { QTest::keyClicks(editor, QString::fromLatin1(ascii)); }
        QWidget* focus() const { return QApplication::focusWidget(); }
    };

private slots:
    void letterAtWordEndShowsEveryCandidateWithTheFirstCurrent()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.type("g");
        QVERIFY(f.list->isVisible());
        QCOMPARE(f.items(), (QStringList{"GIVE", "GIVEGOLD", "giveex"}));
        QCOMPARE(f.list->currentRow(), 0);
        QCOMPARE(f.focus(), f.editor);
        QCOMPARE(f.list->size(), QSize(188, 158));

        f.type("q");           // "gq" matches nothing
        QVERIFY(f.list->isHidden());
        f.type(" ");
        QVERIFY(f.list->isHidden());
        QCOMPARE(f.text(), QStringLiteral("gq "));
    }

    void letterInsideAWordShowsNothing()
    {
        Fixture f;
        f.editor->addTextUtf8("GVE");
        f.editor->gotoPos(1);
        f.type("I");
        QCOMPARE(f.text(), QStringLiteral("GIVE"));
        QVERIFY(f.list->isHidden());
        QCOMPARE(f.list->count(), 0);
    }

    void letterCaseIsIgnoredAndShownAsStored()
    {
        Fixture f;
        f.type("give");
        QCOMPARE(f.items(), (QStringList{"GIVE", "GIVEGOLD", "giveex"}));
        f.type(" GIVEE");
        QCOMPARE(f.items(), (QStringList{"giveex"}));
    }

    void upAndDownInTheEditorEnterTheListAtTheNextItem_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Up") << int(Qt::Key_Up);
    }
    void upAndDownInTheEditorEnterTheListAtTheNextItem()
    {
        QFETCH(int, key);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.type("gi");
        const long caret = f.editor->currentPos();
        QTest::keyClick(f.editor, Qt::Key(key));
        QCOMPARE(f.list->currentRow(), 1);
        QCOMPARE(f.focus(), f.list);
        QCOMPARE(f.editor->currentPos(), caret);
        QVERIFY(f.list->isVisible());
    }

    void downOnTheLastCandidateStaysThere()
    {
        Fixture f;
        f.type("ta");
        QCOMPARE(f.items(), (QStringList{"TAKE"}));
        QTest::keyClick(f.editor, Qt::Key_Down);
        QCOMPARE(f.list->currentRow(), 0);
        QTest::keyClick(f.list, Qt::Key_Return);
        QCOMPARE(f.text(), QStringLiteral("TAKE "));
    }

    void spaceOrEnterInTheEditorTakesTheCandidateAndTheKeyFollows()
    {
        Fixture f;
        f.type("gi");
        QTest::keyClick(f.editor, Qt::Key_Return);
        QCOMPARE(f.text(), QStringLiteral("GIVE\r\n"));
        QCOMPARE(f.editor->currentPos(), 6);
        QVERIFY(f.list->isHidden());

        f.type("take");
        QTest::keyClick(f.editor, Qt::Key_Space);
        QCOMPARE(f.text(), QStringLiteral("GIVE\r\nTAKE "));
    }

    void enterInTheListTakesTheCandidateAddsOneSpaceAndReturnsTheFocus()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.type("gi");
        QTest::keyClick(f.editor, Qt::Key_Down);    // GIVEGOLD
        QTest::keyClick(f.list, Qt::Key_Down);      // giveex: the list moves by itself
        QCOMPARE(f.list->currentRow(), 2);
        QCOMPARE(f.focus(), f.list);
        QTest::keyClick(f.list, Qt::Key_Return);
        QCOMPARE(f.text(), QStringLiteral("giveex "));
        QVERIFY(f.list->isHidden());
        QCOMPARE(f.focus(), f.editor);
    }

    void otherKeysInTheListGiveTheFocusBack()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.type("gi");
        QTest::keyClick(f.editor, Qt::Key_Down);
        QTest::keyClick(f.list, Qt::Key_Right);
        QCOMPARE(f.focus(), f.editor);
        QCOMPARE(f.text(), QStringLiteral("gi"));
        // Back in the editor, any key but Up and Down closes the list.
        QTest::keyClick(f.editor, Qt::Key_Escape);
        QVERIFY(f.list->isHidden());
    }

    void doubleClickReplacesTheWholeWordAroundTheCaret()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.type("gi");
        // Text arrives right of the caret without a keystroke, as when the list stays open
        // over a word that goes on: the whole word is replaced.
        f.editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 2ul, "VE more");
        QCOMPARE(f.editor->currentPos(), 2);
        const QRect item = f.list->visualRect(f.list->model()->index(1, 0));
        QTest::mouseClick(f.list->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(f.list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(f.text(), QStringLiteral("GIVEGOLD  more"));
        QCOMPARE(f.editor->currentPos(), 9);
        QVERIFY(f.list->isHidden());
        QCOMPARE(f.focus(), f.editor);
    }

    void aChineseCandidateArrivesIntact()
    {
        Fixture f;
        f.type("zw");
        QCOMPARE(f.items(), (QStringList{QString::fromUtf8("中文")}));
        QTest::keyClick(f.editor, Qt::Key_Space);
        QCOMPARE(f.editor->textUtf8(), QByteArray("中文 "));
        // Typed hanzi find it too: the leading hanzi, then pinyin.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("中"));
        QApplication::sendEvent(f.editor, &commit);
        f.type("w");
        QCOMPARE(f.items(), (QStringList{QString::fromUtf8("中文")}));
    }

    void leftMousePressInTheEditorHidesTheList()
    {
        Fixture f;
        f.type("g");
        QVERIFY(f.list->isVisible());
        QTest::mousePress(f.editor->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
        QVERIFY(f.list->isHidden());
    }

    void aHiddenListIsPlacedAtTheCaretAndAVisibleOneStaysPut()
    {
        Fixture f;
        QList<QPoint> carets;
        f.autocomplete->setPlacement([&carets](const QPoint& caret) {
            carets << caret;
            return caret + QPoint(100, 50);
        });
        f.type("    g");
        QCOMPARE(carets.size(), 1);
        QCOMPARE(carets[0], f.editor->caretPoint());
        QCOMPARE(f.list->pos(), carets[0] + QPoint(100, 50));
        // A key press closes the list first, so it follows the caret while the user types.
        f.type("i");
        QCOMPARE(carets.size(), 2);
        QVERIFY(carets[1].x() > carets[0].x());
        QCOMPARE(f.list->pos(), carets[1] + QPoint(100, 50));

        // Text from an input method comes without a key press: the open list is not moved.
        f.type(" ");
        auto commit = [&f](const char* utf8) {
            QInputMethodEvent event;
            event.setCommitString(QString::fromUtf8(utf8));
            QApplication::sendEvent(f.editor, &event);
        };
        commit("中");
        QCOMPARE(carets.size(), 3);
        const QPoint placed = f.list->pos();
        commit("文");
        QVERIFY(f.list->isVisible());
        QCOMPARE(carets.size(), 3);
        QCOMPARE(f.list->pos(), placed);
    }

    // Near the bottom or the right edge of the window the list opens above or to the left
    // of the caret, never outside.
    void theListStaysInsideTheWindow()
    {
        Fixture f;
        QByteArray lines;
        for (int i = 0; i < 60; ++i)
            lines += "\r\n";
        f.editor->addTextUtf8(lines);
        // Spaces up to a column where the list no longer fits to the right of the caret.
        const int rightEdge = f.editor->viewport()->mapTo(&f.window, QPoint(0, 0)).x()
                              + f.editor->viewport()->width();
        while (f.editor->viewport()->mapTo(&f.window, f.editor->caretPoint()).x()
               < rightEdge - f.list->width() / 2)
            f.editor->addTextUtf8(" ");
        f.type("g");
        QVERIFY(f.list->isVisible());
        const QPoint caret = f.editor->viewport()->mapTo(&f.window, f.editor->caretPoint());
        QVERIFY2(caret.y() + 20 + f.list->height() > f.window.height(), "caret near the bottom");
        QVERIFY2(caret.x() + f.list->width() > f.window.width(), "caret near the right edge");
        const QRect shown = f.list->geometry();
        QVERIFY(f.window.rect().contains(shown));
        QCOMPARE(shown.bottom() + 1, caret.y());   // above the caret's line
        QCOMPARE(shown.right() + 1, caret.x());    // left of the caret

        // At the top left it stays below the caret, as before.
        f.type(" ");
        f.editor->gotoPos(0);
        f.type("g");
        QCOMPARE(f.list->pos(), f.editor->viewport()->mapTo(&f.window, f.editor->caretPoint())
                                     + QPoint(0, 20));
    }

    void theSwitchTurnsAutocompleteOffAndOn()
    {
        Fixture f;
        QAction action;
        action.setCheckable(true);
        int loads = 0;
        bool loadWorks = false;
        f.loader = [&] {
            ++loads;
            return loadWorks;
        };
        f.autocomplete->attachSwitch(&action);
        // At start-up: dimmed, yet not off (the index is simply empty until the first press).
        QVERIFY(f.autocomplete->switchDimmed());
        QVERIFY(!f.autocomplete->AutocompleteOff());
        QVERIFY(!action.isChecked());

        action.trigger();                     // the load fails: the switch ends off
        QCOMPARE(loads, 1);
        QVERIFY(f.autocomplete->switchDimmed());
        QVERIFY(f.autocomplete->AutocompleteOff());

        QVERIFY(!f.workspace->document(1).modified);
        f.type("g");
        QVERIFY(f.workspace->document(1).modified);   // typing still marks the document
        QVERIFY(f.list->isHidden());

        loadWorks = true;
        action.trigger();                     // tried again, and now on
        QCOMPARE(loads, 2);
        QVERIFY(!f.autocomplete->switchDimmed());
        QVERIFY(!f.autocomplete->AutocompleteOff());
        QVERIFY(action.isChecked());
        f.type("i");
        QVERIFY(f.list->isVisible());

        action.trigger();                     // later presses only flip
        action.trigger();
        action.trigger();
        QCOMPARE(loads, 2);
        QVERIFY(f.autocomplete->AutocompleteOff());
        QVERIFY(f.autocomplete->switchDimmed());
        QVERIFY(!action.isChecked());
    }
};

QTEST_MAIN(AutocompleteTest)
#include "autocomplete_guitest.moc"
