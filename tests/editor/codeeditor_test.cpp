// CodeEditor against the Scintilla this program is built with: positions are UTF-8 byte
// offsets, and each operation converts (or does not) exactly as its declaration says.
#include "common/gbk.h"
#include "editor/codeeditor.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }
QByteArray u8(const char* utf8) { return QByteArray(utf8); }

// "SAY 你好abc\r\n#IF x\r\n": 你好 takes 6 UTF-8 bytes, so "abc" starts at byte 10.
constexpr const char* kText = "SAY 你好abc\r\n#IF x\r\n";

} // namespace

TEST(CodeEditor, TextCrossesInGbkOrUtf8AsDeclared)
{
    CodeEditor e;
    e.addTextGbk(g(kText));
    EXPECT_EQ(e.textUtf8(), u8(kText));
    EXPECT_EQ(e.textViewUtf8(), u8(kText));
    EXPECT_EQ(e.textGbk(), g(kText));
    EXPECT_EQ(e.length(), long(u8(kText).size()));
    EXPECT_EQ(e.textRangeGbk(4, 13), g("你好abc"));
    EXPECT_EQ(e.textRangeUtf8(4, 10), u8("你好"));
    EXPECT_EQ(e.textRangeGbk(19, 999), g("x\r\n")) << "a range past the end is clamped";
    EXPECT_TRUE(e.textRangeGbk(5, 5).isEmpty());

    e.gotoPos(2);
    EXPECT_EQ(e.currentLineUtf8(), u8("SAY 你好abc\r\n"));
    EXPECT_TRUE(e.selectedTextUtf8().isEmpty());
    e.setSel(4, 10);
    EXPECT_EQ(e.selectionStart(), 4);
    EXPECT_EQ(e.selectionEnd(), 10);
    EXPECT_EQ(e.selectedTextUtf8(), u8("你好"));
    e.replaceSelectionUtf8(u8("再见"));
    EXPECT_EQ(e.textRangeUtf8(0, 13), u8("SAY 再见abc"));
    EXPECT_EQ(e.currentPos(), 10);

    QList<qsizetype> bad;
    e.addTextUtf8(u8("한"));
    e.textGbk(&bad);
    EXPECT_EQ(bad, QList<qsizetype>{6}); // a character index, not a byte offset
}

// Megabytes of text cross in pieces; the pieces must join up exactly, and a character GBK
// lacks far into the text is reported where it is in the whole text.
TEST(CodeEditor, BigTextsCrossTheGbkInterfaceWhole)
{
    QByteArray gbkText;
    while (gbkText.size() < 2 * 1024 * 1024 + 17)
        gbkText += g("[@买东西]\r\nSAY 你好，勇士 \\ 臁\r\n") + QByteArray("\x80\xff\x81\x40");
    CodeEditor e;
    e.addTextGbk(gbkText);
    EXPECT_TRUE(e.textUtf8() == gbk::toUtf8(gbkText));
    EXPECT_TRUE(e.textGbk() == gbkText);

    e.gotoPos(e.length());
    e.addTextUtf8(u8("한\r\nSAY"));
    QList<qsizetype> bad, expected;
    const QByteArray gbkAfter = e.textGbk(&bad);
    EXPECT_TRUE(gbkAfter == gbk::encode(QString::fromUtf8(e.textUtf8()), &expected));
    EXPECT_EQ(bad, expected);
    ASSERT_EQ(bad.size(), 1);
    EXPECT_GT(bad.first(), 1024 * 1024);

    // A byte order mark where a piece starts is a character like any other, GBK lacks it too.
    CodeEditor marked;
    marked.addTextUtf8(QByteArray(1024 * 1024, 'a') + "\xef\xbb\xbf" + u8("한"));
    bad.clear();
    expected.clear();
    EXPECT_TRUE(marked.textGbk(&bad) == gbk::encode(QString::fromUtf8(marked.textUtf8()), &expected));
    EXPECT_EQ(bad, expected);
    EXPECT_EQ(bad.size(), 2);
}

TEST(CodeEditor, FindTextForwardAndBackward)
{
    CodeEditor e;
    e.addTextUtf8(u8("好 abc 好 ABC"));
    const long end = e.length();
    const struct {
        const char* name;
        int flags;
        const char* what;
        long start, stop;
        long found, foundEnd;
    } cases[] = {
        {"forward finds the first", 0, "好", 0, end, 0, 3},
        {"forward from after the first", 0, "好", 1, end, 8, 11},
        {"backward finds the last", 0, "好", end, 0, 8, 11},
        {"case ignored by default", 0, "ABC", 0, end, 4, 7},
        {"match case", QsciScintillaBase::SCFIND_MATCHCASE, "ABC", 0, end, 12, 15},
        {"not found", 0, "xyz", 0, end, -1, -1},
    };
    for (const auto& c : cases) {
        long s = -2, t = -2;
        const long pos = e.findText(c.flags, u8(c.what), c.start, c.stop, &s, &t);
        EXPECT_EQ(pos, c.found) << c.name;
        if (c.found >= 0) {
            EXPECT_EQ(s, c.found) << c.name;
            EXPECT_EQ(t, c.foundEnd) << c.name;
        }
    }
}

TEST(CodeEditor, WordBoundsTakeChineseAsWordCharacters)
{
    CodeEditor e;
    e.addTextUtf8(u8("GIVE 金创药 1"));
    EXPECT_EQ(e.wordStart(8), 5);   // inside 金创药
    EXPECT_EQ(e.wordEnd(8), 14);
    EXPECT_EQ(e.wordStart(2), 0);
    EXPECT_EQ(e.wordEnd(2), 4);
}

TEST(CodeEditor, DocumentsKeepTheirOwnTextAndUndo)
{
    CodeEditor e;
    CodeEditor::DocHandle first = e.createDocument();
    CodeEditor::DocHandle second = e.createDocument();
    e.setDocument(first);
    e.addTextUtf8("one");
    e.setDocument(second);
    e.addTextUtf8("two");
    e.emptyUndoBuffer();
    e.setDocument(first);
    EXPECT_EQ(e.textUtf8(), QByteArray("one"));
    EXPECT_EQ(e.document(), first);
    e.undo();
    EXPECT_EQ(e.textUtf8(), QByteArray());
    e.redo();
    EXPECT_EQ(e.textUtf8(), QByteArray("one"));
    e.setDocument(second);
    e.undo(); // its history was emptied
    EXPECT_EQ(e.textUtf8(), QByteArray("two"));
    e.clearAll();
    EXPECT_EQ(e.length(), 0);
    e.releaseDocument(first);
    e.releaseDocument(second);
}

// A file's text is where its document starts: nothing to undo, at the save point, and no
// change reported while it goes in; afterwards the document collects undo steps and reports
// changes as usual.
TEST(CodeEditor, LoadedTextIsWhereTheDocumentStarts)
{
    using B = QsciScintillaBase;
    CodeEditor e;
    CodeEditor::DocHandle doc = e.createDocument();
    e.setDocument(doc);
    QList<bool> savePoints;
    QObject::connect(&e, &CodeEditor::savePointChanged, [&](bool m) { savePoints << m; });
    int changes = 0;
    QObject::connect(&e, &QsciScintillaBase::SCN_MODIFIED, [&] { ++changes; });
    const QByteArray text = u8(kText);
    {
        CodeEditor::TextLoad load(e, false);
        load.reserve(text.size());
        load.append(text.constData(), 10);  // "SAY 你好"
        load.append(text.constData() + 10, text.size() - 10);
    }
    EXPECT_EQ(e.textUtf8(), text);
    EXPECT_FALSE(e.isModified());
    EXPECT_EQ(e.SendScintilla(B::SCI_CANUNDO), 0);
    e.undo();
    EXPECT_EQ(e.textUtf8(), text);
    EXPECT_TRUE(savePoints.isEmpty());
    EXPECT_EQ(changes, 0);

    e.gotoPos(0);
    e.replaceSelectionUtf8("x");
    EXPECT_TRUE(e.isModified());
    EXPECT_GT(changes, 0);
    e.undo();
    EXPECT_EQ(e.textUtf8(), text);
    EXPECT_FALSE(e.isModified());
    EXPECT_EQ(savePoints, (QList<bool>{true, false}));

    e.releaseDocument(doc);
}

// Every change announces itself before it is made: typing, a command, undo and redo, and the
// editor's own second view of a document. Scintilla reports the change again once made only
// while an assistive technology listens: QScintilla's accessible editor walks the whole text
// before the change for each such report, so typing at the end of a big script would take as
// long as the script is big.
TEST(CodeEditor, ChangesAreAnnouncedAndReportedAfterwardsOnlyToAssistiveTechnology)
{
    using B = QsciScintillaBase;
    for (const bool listening : {false, true}) {
        QAccessible::setActive(listening);
        CodeEditor e;
        int changing = 0;
        QObject::connect(&e, &CodeEditor::textChanging, [&] { ++changing; });
        int afterwards = 0;
        QObject::connect(&e, &B::SCN_MODIFIED, [&](int, int type) {
            afterwards += (type & (B::SC_MOD_INSERTTEXT | B::SC_MOD_DELETETEXT)) != 0;
        });
        const struct {
            const char* name;
            std::function<void()> change;
        } changes[] = {
            {"typing", [&] { QTest::keyClicks(&e, QStringLiteral("ab")); }},
            {"a command", [&] { e.replaceSelectionUtf8("SAY 你好"); }},
            {"a deletion", [&] { QTest::keyClick(&e, Qt::Key_Backspace); }},
            {"undo", [&] { e.undo(); }},
            {"redo", [&] { e.redo(); }},
        };
        for (const auto& c : changes) {
            const int before = changing;
            const int afterBefore = afterwards;
            c.change();
            const char* who = listening ? "listening" : "nobody listening";
            EXPECT_GT(changing, before) << c.name << ", " << who;
            EXPECT_EQ(afterwards > afterBefore, listening) << c.name << ", " << who;
        }
        EXPECT_EQ(e.textUtf8(), u8("abSAY 你")) << "the changes themselves are unaffected";
    }
    QAccessible::setActive(false);

    // A technology that starts listening while an editor is open gets the reports from then on.
    CodeEditor e;
    int afterwards = 0;
    QObject::connect(&e, &B::SCN_MODIFIED, [&](int, int type) {
        afterwards += (type & B::SC_MOD_INSERTTEXT) != 0;
    });
    e.replaceSelectionUtf8("a");
    EXPECT_EQ(afterwards, 0);
    QAccessible::setActive(true);
    e.replaceSelectionUtf8("b");
    EXPECT_EQ(afterwards, 1);
    QAccessible::setActive(false);
    e.replaceSelectionUtf8("c");
    EXPECT_EQ(afterwards, 1);
}

// An undoable load, in pieces, is one undo step back to the empty document and one redo step
// to the save point.
TEST(CodeEditor, AnUndoableLoadIsOneStep)
{
    using B = QsciScintillaBase;
    CodeEditor e;
    CodeEditor::DocHandle doc = e.createDocument();
    e.setDocument(doc);
    const QByteArray text = u8(kText);
    {
        CodeEditor::TextLoad load(e, true);
        load.reserve(text.size());
        load.append(text.constData(), 10);
        load.append(text.constData() + 10, text.size() - 10);
    }
    EXPECT_EQ(e.textUtf8(), text);
    EXPECT_FALSE(e.isModified());
    e.undo();
    EXPECT_EQ(e.length(), 0);
    EXPECT_TRUE(e.isModified());
    EXPECT_EQ(e.SendScintilla(B::SCI_CANUNDO), 0);
    e.redo();
    EXPECT_EQ(e.textUtf8(), text);
    EXPECT_FALSE(e.isModified());
    e.releaseDocument(doc);
}

// A read that failed half-way, undoable or not: what went in goes again, and there is nothing
// to undo.
TEST(CodeEditor, AFailedLoadLeavesNothingToUndo)
{
    using B = QsciScintillaBase;
    for (const bool undoable : {false, true}) {
        CodeEditor e;
        CodeEditor::DocHandle failed = e.createDocument();
        e.setDocument(failed);
        {
            CodeEditor::TextLoad load(e, undoable);
            load.reserve(100);
            load.append("half a fi", 9);
            load.discard();
        }
        EXPECT_EQ(e.length(), 0) << undoable;
        EXPECT_FALSE(e.isModified()) << undoable;
        EXPECT_EQ(e.SendScintilla(B::SCI_CANUNDO), 0) << undoable;
        e.releaseDocument(failed);
    }
}

TEST(CodeEditor, EachCreatedDocumentIsReleasedExactlyOnce)
{
    auto* e = new CodeEditor;
    const CodeEditor::DocHandle shown = e->createDocument();
    e->createDocument(); // never released by its creator: the editor does it as it goes
    e->setDocument(shown);
    e->releaseDocument(shown);
    e->releaseDocument(shown); // passed on, it would free the document while it is shown
    e->releaseDocument(nullptr);
    e->addTextUtf8("still here");
    EXPECT_EQ(e->textUtf8(), QByteArray("still here"));
    delete e; // the sanitized run reports a document left behind or released twice
}

TEST(CodeEditor, SettingsKeptPerDocumentFollowEveryDocumentShown)
{
    CodeEditor e;
    e.setLexer(8);
    e.setLexerProperty("styling.within.preprocessor", "1");
    e.setTabWidth(4);
    CodeEditor::DocHandle doc = e.createDocument();
    e.setDocument(doc);
    EXPECT_EQ(e.SendScintilla(QsciScintillaBase::SCI_GETLEXER), 8);
    EXPECT_EQ(e.SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH), 4);
    char value[8] = {};
    e.SendScintilla(QsciScintillaBase::SCI_GETPROPERTY, "styling.within.preprocessor", value);
    EXPECT_STREQ(value, "1");
    e.releaseDocument(doc);
}

TEST(CodeEditor, LineEndsAndSavePointBelongToEachDocument)
{
    using B = QsciScintillaBase;
    CodeEditor e;
    EXPECT_EQ(e.eolMode(), int(B::SC_EOL_CRLF)); // the editor's own first document
    QList<bool> reported;
    QObject::connect(&e, &CodeEditor::savePointChanged, [&](bool m) { reported << m; });

    CodeEditor::DocHandle lf = e.createDocument();
    CodeEditor::DocHandle cr = e.createDocument();
    e.setDocument(lf);
    e.setEolMode(B::SC_EOL_LF);
    e.addTextUtf8("saved");
    e.setSavePoint();
    e.setDocument(cr);
    e.setEolMode(B::SC_EOL_CR);
    e.setDocument(lf);
    EXPECT_EQ(e.eolMode(), int(B::SC_EOL_LF)); // a switch does not reset it
    EXPECT_FALSE(e.isModified());

    reported.clear();
    e.gotoPos(e.length());
    e.SendScintilla(B::SCI_NEWLINE);
    EXPECT_EQ(e.textUtf8(), QByteArray("saved\n"));
    EXPECT_TRUE(e.isModified());
    e.undo();
    EXPECT_FALSE(e.isModified());
    EXPECT_EQ(reported, (QList<bool>{true, false}));

    e.setDocument(cr);
    EXPECT_EQ(e.eolMode(), int(B::SC_EOL_CR));
    e.SendScintilla(B::SCI_NEWLINE);
    EXPECT_EQ(e.textUtf8(), QByteArray("\r"));

    // A second release is ignored, and what is never released goes with the editor: the
    // sanitized run finds a document freed twice or never.
    e.releaseDocument(lf);
    e.releaseDocument(lf);
}

TEST(CodeEditor, TypedCharactersAreReportedAndKeyFiltersSeeKeysFirst)
{
    CodeEditor e;
    QSignalSpy typed(&e, &CodeEditor::charAdded);
    e.addTextUtf8("loaded"); // not typed
    EXPECT_EQ(typed.size(), 0);

    QList<int> seen;
    e.addKeyFilter([&](QKeyEvent* ev) {
        seen << ev->key();
        return ev->key() != Qt::Key_Q; // withhold q
    });
    QTest::keyClick(&e, 'a');
    QTest::keyClick(&e, 'q');
    EXPECT_EQ(seen, (QList<int>{Qt::Key_A, Qt::Key_Q}));
    ASSERT_EQ(typed.size(), 1);
    EXPECT_EQ(typed.first().first().toInt(), int('a'));
    EXPECT_EQ(e.textUtf8(), QByteArray("loadeda"));
}
