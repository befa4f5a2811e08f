// The document workspace in a real tab control and editor, driven like the user drives it:
// keys and input-method commits into the editor, tab clicks, the scripted Platform answering
// the questions and dialogs.
#include "common/gbk.h"
#include "common/u8.h"
#include "editor/autocomplete.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/editorsetup.h"
#include "editor/findcontroller.h"
#include "editor/hintindex.h"
#include "editor/hintlist.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"
#include "workspacewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using Answer = Platform::Answer;

namespace {

// The path text the workspace keeps for a file: every "/" turned into "\".
QString pathText(const QString& path)
{
    QString s = path;
    return s.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Builds the window caption the workspace is expected to show: the path with any "*" mark, the
// program name, then the current document number and the document count. For example, caption(p,
// 3, 3) ends in "[3/3]".
QString caption(const QString& pathAndMark, int current, int total)
{
    return pathAndMark + u8(" Korvane传奇编辑器 [") + QString::number(current) + QLatin1Char('/')
           + QString::number(total) + QLatin1Char(']');
}

} // namespace

// Qt Test calls init before each private slot and cleanup after it, so every test starts from a
// fresh window holding one untitled document in a fresh temporary folder.
class DocumentsTest : public QObject {
    Q_OBJECT

    using Window = WorkspaceWindow;

    // The window and the folder are separate owners, so cleanup can destroy the window, with its
    // open documents, before the folder and its files are removed.
    std::unique_ptr<Window> w;
    std::unique_ptr<QTemporaryDir> dir;

    // Writes the bytes to a file in the temporary folder and returns its full path.
    // QTemporaryDir::filePath joins the parts with "/", so the returned path has no "\".
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir->filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    // keyClick only takes a Latin-1 character, so anything past ASCII is committed as an
    // input-method string, as a Chinese input method would. ASCII control characters such as "\r"
    // still go as key clicks, and the editor treats that one as Enter.
    void type(const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(w->editor, c.toLatin1());
            } else {
                QInputMethodEvent ev;
                ev.setCommitString(QString(c));
                QApplication::sendEvent(w->editor, &ev);
            }
        }
    }
    QString tabCaption(int number) const { return w->tabs->tabText(number); }
    // Document numbers match tab indexes: tab 0 is the hidden editor page, so the first document
    // is number 1.
    bool modified(int number) const { return w->ws->document(number).modified; }
    QString editorText() const { return QString::fromUtf8(w->editor->textUtf8()); }

private slots:
    // The window is shown and exposed first so that visibility, tab geometry and focus checks work
    // against a real on-screen widget.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        w = std::make_unique<Window>();
        w->top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w->top));
        w->ws->OpenInTab(QString()); // what start-up does
    }

    void cleanup()
    {
        w.reset();
        dir.reset();
    }

    // Tab 0 stays hidden, and the single editor sits inside the page of document 1.
    void startsWithOneUntitledDocumentAndHidesTheEditorPage()
    {
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->windowCaption(), u8("新建文件 Korvane传奇编辑器 [1/1]"));
        QCOMPARE(w->captions.last(), u8("新建文件 Korvane传奇编辑器 [1/1]"));
        QCOMPARE(w->tabs->count(), 2);
        QVERIFY(!w->tabs->isTabVisible(0));
        QCOMPARE(tabCaption(1), u8("新建文件"));
        QVERIFY(w->editor->isVisible());
        QCOMPARE(w->editor->parentWidget(), w->tabs->widget(1));
    }

    // The first open replaces the spare untitled tab, so the count stays at 1. After typing into a
    // second untitled document it is no longer spare: opening b adds a tab, which gives 3
    // documents, and the untitled one keeps its "*" at tab 2.
    void spareUntitledTabMakesWayUnlessTypedIn()
    {
        const QString a = file(u8("甲.txt"), "alpha");
        w->ws->OpenInTab(a);
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->currentTitle(), u8("甲.txt"));
        QCOMPARE(editorText(), u8("alpha"));
        QCOMPARE(w->ws->windowCaption(), caption(a, 1, 1));

        w->ws->newDocument();
        type(u8("x"));
        const QString b = file(u8("b.txt"), "beta");
        w->ws->OpenInTab(b);
        QCOMPARE(w->ws->count(), 3);
        QCOMPARE(tabCaption(2), u8("新建文件*"));
        QCOMPARE(w->ws->windowCaption(), caption(b, 3, 3));
    }

    // The file changes on disk after it is opened. The editor still shows "first", so the second
    // open only selected tab 1 and did not read the file again.
    void sameFileInOtherLetterCaseIsBroughtForwardNotReadAgain()
    {
        const QString path = file(u8("Script.txt"), "first");
        w->ws->OpenInTab(path);
        w->ws->OpenInTab(file(u8("other.txt"), "other"));
        writeBytes(path, "changed on disk");

        w->ws->OpenInTab(dir->filePath(u8("SCRIPT.TXT")));
        QCOMPARE(w->ws->count(), 2);
        QCOMPARE(w->ws->currentNumber(), 1);
        QCOMPARE(editorText(), u8("first"));
        // The form with "\" the workspace itself hands out finds the tab as well.
        w->tabs->setCurrentIndex(2);
        w->ws->OpenInTab(pathText(path).toLower());
        QCOMPARE(w->ws->currentNumber(), 1);
    }

    // A lone untitled document survives closeCurrent. Closing a lone real file leaves a fresh,
    // empty untitled document in its place.
    void closingTheOnlyDocument()
    {
        w->ws->closeCurrent(); // untitled and alone: stays
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->currentTitle(), u8("新建文件"));

        w->ws->OpenInTab(file(u8("a.txt"), "a"));
        w->ws->closeCurrent();
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->currentTitle(), u8("新建文件"));
        QCOMPARE(editorText(), QString());
        QCOMPARE(w->ws->windowCaption(), u8("新建文件 Korvane传奇编辑器 [1/1]"));
    }

    // Two tabs remain: the hidden page and the untitled document.
    void closeAllEndsAtOneUntitledDocument()
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            w->ws->OpenInTab(file(u8(name), name));
        QCOMPARE(w->ws->count(), 3);
        w->ws->closeAll();
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->windowCaption(), u8("新建文件 Korvane传奇编辑器 [1/1]"));
        QCOMPARE(w->captions.last(), u8("新建文件 Korvane传奇编辑器 [1/1]"));
        QVERIFY(w->platform.messages().isEmpty()); // nothing was modified: nothing asked
        QCOMPARE(w->tabs->count(), 2);
    }

    // The mark follows the save point: every kind of change sets it, and going back to the
    // saved text (undo, or redo after undoing the load) clears it again.
    void everyChangeSetsTheMarkAndGoingBackClearsIt_data()
    {
        // Each row gives the change key with its modifiers and the key that goes back to the saved
        // text. That key is always sent with Control, so it means Ctrl+Z or Ctrl+Y.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("backKey");
        const int undo = Qt::Key_Z, redo = Qt::Key_Y;
        QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier) << undo;
        QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier) << undo;
        QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << undo;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << undo;
        // Ctrl+Z right after opening undoes the load itself and empties the text. Ctrl+Y then
        // redoes the load and returns to the saved text.
        QTest::newRow("undo of the load") << int(Qt::Key_Z) << int(Qt::ControlModifier) << redo;
    }

    void everyChangeSetsTheMarkAndGoingBackClearsIt()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, backKey);
        // The clipboard holds text that differs from the selection, so paste really changes the
        // text.
        QApplication::clipboard()->setText(u8("粘贴的内容"));
        const QString path = file(u8("a.txt"), "hello world");
        w->ws->OpenInTab(path);
        // Selects "llo w" (positions 2 to 7 of "hello world"). Paste, cut, delete and backspace
        // then all act on a non-empty selection.
        w->editor->setSel(2, 7);
        const QString before = editorText();
        QTest::keyClick(w->editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Without a real change, the mark checks below would prove nothing for that row.
        QVERIFY2(editorText() != before, "the key must have changed the text");
        QVERIFY(modified(1));
        QCOMPARE(tabCaption(1), u8("a.txt*"));
        QCOMPARE(w->captions.last(), caption(path + u8("*"), 1, 1));

        QTest::keyClick(w->editor, Qt::Key(backKey), Qt::ControlModifier);
        QCOMPARE(editorText(), before);
        QVERIFY(!modified(1));
        QCOMPARE(tabCaption(1), u8("a.txt"));
        QCOMPARE(w->captions.last(), caption(path, 1, 1));
    }

    // Changes made by commands rather than keys are asked about on close and written by
    // "全部保存" like typed ones.
    void changesByCommandsAreAskedAboutAndSaved()
    {
        // Three occurrences of "foo" across a CR LF line end, so a single "replace all" has to
        // cover both lines.
        const QString a = file(u8("a.txt"), "foo foo\r\nfoo");
        const QString b = file(u8("b.txt"), "drop here");
        w->ws->OpenInTab(a);
        w->ws->OpenInTab(b);

        // A drop of text into b.
        w->editor->gotoPos(0);
        // The drag is sent by hand as enter, move and drop events to the viewport, in the order a
        // real drag delivers them. The mime data is deleted only after the synchronous sends have
        // returned.
        auto* mime = new QMimeData;
        mime->setText(u8("拖入"));
        const QPoint at = w->editor->viewport()->rect().topLeft() + QPoint(2, 2);
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->editor->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->editor->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->editor->viewport(), &drop);
        delete mime;
        QVERIFY2(editorText().contains(u8("拖入")), qPrintable(editorText()));
        QVERIFY(modified(2));

        // "全部替换" in a.
        w->tabs->setCurrentIndex(1);
        // The find controller works on the same editor and reports through the scripted platform,
        // so its actions count as changes to the current document.
        FindController find(w->editor, w->platform, &w->top, nullptr, nullptr);
        find.openReplaceWindow();
        ReplaceWindow* replace = find.replaceWindow();
        replace->setSearchText(u8("foo"));
        // The replacement field and the "replace all" button are found by object name.
        replace->findChild<QLineEdit*>(u8("编辑框1"))->setText(u8("bar"));
        replace->findChild<QPushButton*>(u8("全部替换"))->click();
        QCOMPARE(editorText(), u8("bar bar\r\nbar"));
        QCOMPARE(tabCaption(1), u8("a.txt*"));
        // Clears the recorded calls so that only the close question below is counted.
        w->platform.clear();

        // Cancel answers the one question that closeCurrent asks, and both documents stay open.
        w->platform.answers << Answer::Cancel;
        w->ws->closeCurrent();
        QCOMPARE(w->platform.messages().size(), 1);
        QCOMPARE(w->ws->count(), 2);

        // saveAll writes both documents. The dropped text reaches the disk GBK-encoded, and both
        // marks clear.
        w->ws->saveAll();
        QCOMPARE(readBytes(a), QByteArray("bar bar\r\nbar"));
        QVERIFY(readBytes(b).contains(gbk::encode(u8("拖入"))));
        QVERIFY(!modified(1) && !modified(2));
        QCOMPARE(tabCaption(2), u8("b.txt"));
    }

    // Autocomplete replaces the word with the candidate: a change of its own.
    void takingACandidateSetsTheMark()
    {
        // The index holds the single hint "GIVE". With the caret after "gi", onCharacterAdded
        // shows the list without changing the text yet.
        HintIndex index;
        index.Add("GIVE", 1);
        HintList list(&w->top);
        Autocomplete autocomplete(w->editor, w->ws, &list, index);
        const QString path = file(u8("a.txt"), "gi");
        w->ws->OpenInTab(path);
        w->editor->gotoPos(2);
        autocomplete.onCharacterAdded();
        QVERIFY(list.isVisible());
        QVERIFY(!modified(1));
        QVERIFY(autocomplete.takeCandidate());
        QCOMPARE(editorText(), u8("GIVE"));
        QVERIFY(modified(1));
    }

    // With more tabs than the bar shows, the tab under the pointer closes, whichever is
    // current; its close button does the same.
    void doubleClickAndCloseButtonCloseTheTabUnderThePointer()
    {
        // A narrow window makes eight file tabs overflow the bar; the check below confirms that
        // tabs run past one of its edges.
        w->top.resize(260, 300);
        for (int i = 1; i <= 8; ++i)
            w->ws->OpenInTab(file(u8("script%1.txt").arg(i), "x"));
        QTabBar* bar = w->tabs->tabBar();
        QVERIFY(bar->tabRect(8).right() > bar->width() || bar->tabRect(1).left() < 0);
        QCOMPARE(w->ws->currentNumber(), 8); // the bar scrolled to the last tab

        // Walks back from tab 7 to find the highest-numbered tab whose centre lies inside the bar,
        // so the target is visible and is not the current tab 8.
        int target = 0;
        for (int n = 7; n >= 1 && !target; --n) {
            if (bar->rect().contains(bar->tabRect(n).center()))
                target = n;
        }
        QVERIFY(target >= 2); // a tab out of the first position, shown, not current
        const QString closed = w->ws->document(target).title;
        // The double click alone, without the press that would select the tab first.
        const QPoint at = bar->tabRect(target).center();
        // Only the double-click event is sent, not a press before it, so the tab closed must be
        // the one under the pointer and not whichever is current.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, bar->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &dbl);
        QCOMPARE(w->ws->count(), 7);
        // The closed title must not appear in any remaining path.
        QVERIFY(!w->ws->pathTexts().join(u8("|")).contains(closed));

        const QString second = w->ws->document(2).title;
        // The close button on the right side of tab 2. No document is modified, so neither close
        // asks anything.
        auto* button = qobject_cast<QAbstractButton*>(bar->tabButton(2, QTabBar::RightSide));
        QVERIFY(button);
        button->click();
        QCOMPARE(w->ws->count(), 6);
        QVERIFY(!w->ws->pathTexts().join(u8("|")).contains(second));
        QVERIFY(w->platform.messages().isEmpty());
    }

    void enterTypesTheLineEndOfTheFile_data()
    {
        // The file bytes, and the bytes expected after one Enter at the end followed by a save.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("LF file") << QByteArray("a\nb") << QByteArray("a\nb\n");
        QTest::newRow("CR LF file") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR file") << QByteArray("a\rb") << QByteArray("a\rb\r");
        // Two LF line ends against one CR LF, so LF wins and Enter appends "\n".
        QTest::newRow("mixed, mostly LF") << QByteArray("a\nb\nc\r\nd")
                                          << QByteArray("a\nb\nc\r\nd\n");
        // With no line end to copy, Enter types CR LF.
        QTest::newRow("no line end") << QByteArray("ab") << QByteArray("ab\r\n");
    }

    void enterTypesTheLineEndOfTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, saved);
        const QString path = file(u8("a.txt"), content);
        // A CR LF document is opened first, so the editor has just served another style before
        // this file's style has to be picked up.
        w->ws->OpenInTab(file(u8("other.txt"), "x\r\n")); // a document of another style first
        w->ws->OpenInTab(path);
        w->editor->gotoPos(w->editor->length());
        QTest::keyClick(w->editor, Qt::Key_Return);
        QVERIFY(w->ws->save());
        QCOMPARE(readBytes(path), saved);
        // Switching away and back keeps the document's own style.
        w->tabs->setCurrentIndex(1);
        w->tabs->setCurrentIndex(2);
        QTest::keyClick(w->editor, Qt::Key_Return);
        QVERIFY(w->ws->save());
        // The second Enter adds one more line end of the same kind. For "CR LF file" that is
        // "a\r\nb\r\n" followed by "\r\n"; for "CR file" it is "a\rb\r" followed by "\r".
        QCOMPARE(readBytes(path), saved + saved.right(saved.endsWith("\r\n") ? 2 : 1));
    }

    void pathsAreShownTheWayTheUserTypesThem()
    {
        // The tooltip and the caption show the path with "/", as it was given. currentPathText
        // keeps the backslash form.
        QDir(dir->path()).mkdir(u8("子目录"));
        const QString path = file(u8("子目录/a.txt"), "a");
        w->ws->OpenInTab(path);
        QCOMPARE(w->tabs->tabToolTip(1), path);
        QCOMPARE(w->ws->windowCaption(), caption(path, 1, 1));
        QCOMPARE(w->ws->currentPathText(), pathText(path)); // kept for comparisons as before

        // Save As starts in the file's own folder, proposing its name.
        w->ws->saveAs(); // cancelled
        QCOMPARE(w->platform.calls.size(), 1);
        QCOMPARE(w->platform.calls.first().arguments, QStringList{path});
    }

    void typedCharactersSetTheMarkBeforeTheyAreReported()
    {
        w->ws->OpenInTab(file(u8("a.txt"), ""));
        QList<bool> markWhenReported;
        // The lambda records the mark at the moment characterTyped fires. Both the key click and
        // the input-method commit must find it already set.
        connect(w->ws, &DocumentWorkspace::characterTyped, this,
                [&](int) { markWhenReported << modified(w->ws->currentNumber()); });
        type(u8("k"));
        QCOMPARE(tabCaption(1), u8("a.txt*"));
        QCOMPARE(w->ws->windowCaption(), caption(dir->filePath(u8("a.txt")) + u8("*"), 1, 1));

        w->ws->OpenInTab(file(u8("b.txt"), ""));
        type(u8("传"));
        QCOMPARE(editorText(), u8("传"));
        QCOMPARE(tabCaption(2), u8("b.txt*"));
        QCOMPARE(markWhenReported, (QList<bool>{true, true}));
    }

    // The caret is set to 3 in b and to 7 in a, and each returns after a tab switch. The caption
    // then reports a as document 1 of 2.
    void caretIsKeptPerTab()
    {
        w->ws->OpenInTab(file(u8("a.txt"), "0123456789"));
        w->ws->OpenInTab(file(u8("b.txt"), "abcdefghij"));
        w->editor->gotoPos(3);
        w->tabs->setCurrentIndex(1);
        w->editor->gotoPos(7);
        w->tabs->setCurrentIndex(2);
        QCOMPARE(w->editor->currentPos(), 3L);
        QCOMPARE(editorText(), u8("abcdefghij"));
        w->tabs->setCurrentIndex(1);
        QCOMPARE(w->editor->currentPos(), 7L);
        QCOMPARE(w->ws->windowCaption(), caption(dir->filePath(u8("a.txt")), 1, 2));
    }

    // An untitled document has no path, so save opens the save dialog. With no answer queued it is
    // cancelled and the mark stays in the caption.
    void savingAnUntitledDocumentAsksForAName()
    {
        type(u8("x"));
        w->ws->save(); // cancelled: nothing but the caption refresh
        QCOMPARE(w->platform.calls.size(), 1);
        const ScriptedPlatform::Call dialog = w->platform.calls.first();
        QCOMPARE(dialog.kind, u8("save"));
        QCOMPARE(dialog.caption, u8("文档(*.txt)|*.txt|所有文件|*.*"));
        QCOMPARE(dialog.arguments, QStringList{u8("*.txt")});
        QCOMPARE(w->ws->windowCaption(), u8("新建文件* Korvane传奇编辑器 [1/1]"));

        const QString target = dir->filePath(u8("新脚本.txt"));
        // The queued answer is returned by the next save dialog, so this save writes to target
        // without asking anything more.
        w->platform.fileAnswers << target;
        type(u8("\r"));
        type(u8("y"));
        QVERIFY(w->ws->save());
        QCOMPARE(readBytes(target), QByteArray("x\r\ny")); // Enter types CR LF
        // Saving renames the untitled document in place rather than adding a tab.
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->currentTitle(), u8("新脚本.txt"));
        QCOMPARE(w->ws->windowCaption(), caption(target, 1, 1));
    }

    // A real file that happens to be called "新建文件" is a file like any other: it keeps its
    // tab when another file opens, saves in place without asking for a name, and closes.
    void aFileNamedLikeTheUntitledDocumentIsAnOrdinaryFile()
    {
        // The file's name equals the untitled title, but untitled is false, so the spare-tab
        // replacement and the later closing rules treat it as a real file.
        const QString path = file(u8("新建文件"), "kept");
        w->ws->OpenInTab(path);
        QCOMPARE(w->ws->count(), 1); // the spare untitled tab made way
        QCOMPARE(w->ws->currentTitle(), u8("新建文件"));
        QVERIFY(!w->ws->document(1).untitled);

        w->ws->OpenInTab(file(u8("other.txt"), "other"));
        QCOMPARE(w->ws->count(), 2);
        QCOMPARE(w->ws->document(1).pathText, pathText(path));

        w->tabs->setCurrentIndex(1);
        type(u8("x"));
        w->platform.clear();
        QVERIFY(w->ws->save());
        QVERIFY(w->platform.calls.isEmpty()); // no "save as" dialog
        const QByteArray saved = readBytes(path);
        // Five bytes, "kept" plus "x". Where the x landed depends on the caret, so only the
        // content is checked.
        QCOMPARE(saved.size(), 5);
        QVERIFY(saved.contains("kept") && saved.contains('x'));

        // After tab 2 is closed, the file is the only document left. Because it is not untitled,
        // closeCurrent closes it and a new untitled document takes its place.
        w->ws->CloseTab(2);
        w->ws->closeCurrent(); // the only document, not untitled: it closes
        QCOMPARE(w->ws->count(), 1);
        QVERIFY(w->ws->document(1).untitled);
    }

    void unchangedScriptIsSavedByteForByte()
    {
        // The test data file must contain CR LF and a byte of 0x80 or above. This makes the round
        // trip exercise both line ends and GBK decoding and encoding.
        const QByteArray original = readBytes(QStringLiteral(KORVANE_TEST_DATA "/doc_script_gbk.txt"));
        QVERIFY(original.contains("\r\n") && original.contains('\x80'));
        const QString path = file(u8("商人.txt"), original);
        w->ws->OpenInTab(path);
        QVERIFY(editorText().contains(u8("比奇药店")));
        QVERIFY(editorText().contains(u8("€")));
        QVERIFY(w->ws->save());
        QCOMPARE(readBytes(path), original);
    }

    void closingAModifiedDocumentAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QByteArray>("onDisk");
        // The caret is put at 0 before typing "z", so saving gives "z" followed by "old".
        QTest::newRow("yes saves and closes") << int(Answer::Yes) << true << QByteArray("zold");
        QTest::newRow("no drops and closes") << int(Answer::No) << true << QByteArray("old");
        QTest::newRow("cancel keeps it") << int(Answer::Cancel) << false << QByteArray("old");
    }

    // Document 1 is modified while document 2 also exists, so closing 1 leaves 2 open and the
    // count shows whether the close went through.
    void closingAModifiedDocumentAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QByteArray, onDisk);
        const QString path = file(u8("a.txt"), "old");
        w->ws->OpenInTab(path);
        w->ws->OpenInTab(file(u8("b.txt"), "b"));
        w->tabs->setCurrentIndex(1);
        w->editor->gotoPos(0);
        type(u8("z"));
        w->platform.answers << Answer(answer);
        // Double-clicking the tab is the user's way to close it.
        const QTabBar* bar = w->tabs->tabBar();
        // The bar pointer is const here, and mouseDClick needs a non-const widget.
        QTest::mouseDClick(const_cast<QTabBar*>(bar), Qt::LeftButton, {}, bar->tabRect(1).center());

        const QList<ScriptedPlatform::Call> asked = w->platform.messages();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, u8("文件“%1”已修改，关闭前是否保存？").arg(path));
        QCOMPARE(asked.first().caption, u8("信息："));
        QCOMPARE(asked.first().buttons, Platform::Buttons::YesNoCancel);
        // Whatever the answer, exactly one YesNoCancel question naming the file is asked. Then the
        // count, the remaining paths and the disk content follow the row.
        QCOMPARE(w->ws->count(), closed ? 1 : 2);
        QCOMPARE(w->ws->pathTexts().contains(pathText(path)), !closed);
        QCOMPARE(readBytes(path), onDisk);
    }

    // Only b is modified, and c is current. closeAll closes one document before reaching b, and
    // the Cancel leaves two documents with b current and still marked.
    void closeAllStopsWhenCancelled()
    {
        w->ws->OpenInTab(file(u8("a.txt"), "a"));
        w->ws->OpenInTab(file(u8("b.txt"), "b"));
        w->ws->OpenInTab(file(u8("c.txt"), "c"));
        w->tabs->setCurrentIndex(2);
        type(u8("!"));
        w->tabs->setCurrentIndex(3);
        w->platform.answers << Answer::Cancel;
        w->ws->closeAll();
        QCOMPARE(w->platform.messages().size(), 1);
        QCOMPARE(w->ws->count(), 2);
        QCOMPARE(w->ws->currentTitle(), u8("b.txt"));
        QVERIFY(modified(w->ws->currentNumber()));
    }

    void quittingAsksOnceForAllModifiedDocuments()
    {
        // With nothing modified, no question is asked and the answer is true.
        QVERIFY(w->ws->confirmDiscardAll()); // nothing modified: no question
        QVERIFY(w->platform.messages().isEmpty());

        const QString a = file(u8("a.txt"), "a");
        const QString b = file(u8("b.txt"), "b");
        w->ws->OpenInTab(a);
        type(u8("1"));
        w->ws->OpenInTab(b);
        type(u8("2"));
        w->ws->OpenInTab(file(u8("c.txt"), "c"));

        // One answer for each of the three calls. Cancel returns false, No returns true without
        // writing, and Yes saves both modified files and returns true.
        w->platform.answers << Answer::Cancel << Answer::No << Answer::Yes;
        QVERIFY(!w->ws->confirmDiscardAll());
        QVERIFY(w->ws->confirmDiscardAll());
        QCOMPARE(readBytes(a), QByteArray("a"));
        QVERIFY(w->ws->confirmDiscardAll());
        QCOMPARE(w->platform.messages().size(), 3);
        // Each question lists only the modified files, a then b. The unmodified c is left out.
        QCOMPARE(w->platform.messages().first().text,
                 u8("以下文件已修改，退出前是否保存？\n%1\n%2").arg(a, b));
        QCOMPARE(readBytes(a), QByteArray("a1"));
        QCOMPARE(readBytes(b), QByteArray("b2"));
        QVERIFY(!modified(1) && !modified(2));
    }

    void failedSaveIsReportedAndKeepsTheMark()
    {
        QDir(dir->path()).mkdir(u8("sub"));
        const QString path = file(u8("sub/a.txt"), "a");
        w->ws->OpenInTab(path);
        type(u8("b"));
        // Removing the folder under the open file makes the save fail.
        QVERIFY(QDir(dir->filePath(u8("sub"))).removeRecursively());
        QVERIFY(!w->ws->save());
        const QStringList texts = w->platform.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(u8("保存文件“%1”失败，文档没有保存。").arg(path)),
                 qPrintable(texts.first()));
        QVERIFY(modified(1));
        QCOMPARE(tabCaption(1), u8("a.txt*"));

        // An untitled document keeps its mark as well, so closing it still asks first.
        w->ws->OpenInTab(QString());
        type(u8("c"));
        const int untitled = w->ws->currentNumber();
        // The save dialog returns a path in a folder that does not exist, so writing the untitled
        // document fails too.
        w->platform.fileAnswers << dir->filePath(u8("gone/b.txt"));
        QVERIFY(!w->ws->save());
        QVERIFY(modified(untitled));
        QVERIFY2(tabCaption(untitled).endsWith(u8("*")), qPrintable(tabCaption(untitled)));
    }

    void characterGbkCannotHoldIsRefusedWithItsLine()
    {
        const QString path = file(u8("a.txt"), "one\r\ntwo\r\n");
        w->ws->OpenInTab(path);
        type(u8("한"));
        QVERIFY(!w->ws->save());
        QCOMPARE(w->platform.messageTexts(),
                 QStringList{u8("文件“%1”第 3 行含有 GBK 编码无法保存的字符“한”，文件没有保存。"
                               "请删除或替换该字符后再保存。")
                                 .arg(path)});
        QCOMPARE(readBytes(path), QByteArray("one\r\ntwo\r\n"));
        QVERIFY(modified(1));
    }

    void fileWithAZeroByteIsNeverWrittenBackCutShort()
    {
        // The file has six bytes, then a zero byte, then "tail". The editor only holds "head\r\n",
        // and opening the file reports the zero byte once.
        const QByteArray bytes = QByteArray("head\r\n", 6) + '\0' + QByteArray("tail");
        const QString path = file(u8("bin.txt"), bytes);
        w->ws->OpenInTab(path);
        QCOMPARE(editorText(), u8("head\r\n"));
        QCOMPARE(w->platform.messages().size(), 1);
        QVERIFY(w->platform.messageTexts().first().contains(u8("含有零字节")));

        type(u8("x"));
        w->platform.clear();
        // Saving in place would drop "tail", so save refuses and reports why.
        QVERIFY(!w->ws->save());
        QCOMPARE(w->platform.messageTexts(),
                 QStringList{u8("文件“%1”含有零字节，编辑框中只有零字节之前的内容，保存会截断原文件，"
                               "因此没有保存。可用“另存为”保存为新文件。")
                                 .arg(path)});
        // Save As onto the same path is refused in the same way, and the disk bytes still include
        // "tail".
        w->platform.fileAnswers << path; // Save As onto the same file: refused as well
        w->ws->saveAs();
        QCOMPARE(readBytes(path), bytes);
        QVERIFY(modified(1));

        const QString copy = dir->filePath(u8("copy.txt"));
        // Save As to a new file writes the editor text with the typed "x". Two documents are open
        // afterwards.
        w->platform.fileAnswers << copy;
        w->ws->saveAs();
        QCOMPARE(readBytes(copy), QByteArray("head\r\nx"));
        QCOMPARE(w->ws->count(), 2);
    }

    // A context menu on tab 1 is not shown directly. The workspace emits the request with the
    // pointer's global position.
    void tabRightClickAsksForThePopupAtTheMouse()
    {
        QSignalSpy spy(w->ws, &DocumentWorkspace::tabContextMenuRequested);
        QTabBar* bar = w->tabs->tabBar();
        const QPoint at = bar->tabRect(1).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &ev);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toPoint(), bar->mapToGlobal(at));
    }

    void setUpLooksTheSameInEveryDocument()
    {
        using B = QsciScintillaBase;
        // The editor is set up once, then two documents are opened and the tabs are switched.
        // Every check below therefore runs after document switches.
        SetUpEditor(*w->editor);
        w->ws->OpenInTab(file(u8("a.txt"), "x"));
        QByteArray lines;
        for (int i = 0; i < 200; ++i)
            lines += "SENDMSG 6 \"\xc4\xe3\xba\xc3\"\r\n"; // "你好"
        w->ws->OpenInTab(file(u8("b.txt"), lines));
        w->tabs->setCurrentIndex(1);
        w->tabs->setCurrentIndex(2);

        CodeEditor& e = *w->editor;
        QCOMPARE(e.SendScintilla(B::SCI_GETLEXER), 8L);
        QCOMPARE(e.SendScintilla(B::SCI_GETTABWIDTH), 4L);
        QCOMPARE(e.SendScintilla(B::SCI_GETINDENTATIONGUIDES), 0L);
        // Expected foreground and background for each style number. A back value of -1 skips the
        // background check.
        const struct {
            unsigned long style;
            long fore;
            long back; // -1: not set
        } styles[] = {
            {0, 0x000000, -1},         {1, 0x008000, -1},       {2, 0x000080, -1},
            {3, 0xFF0000, -1},         {4, 0x808000, -1},       {5, 0xFF0000, -1},
            {6, 0xFF0000, -1},         {8, 0xFF8800, -1},       {10, 0x000080, -1},
            {33, 0x000000, 0xECECEC}, {34, 0xFF0000, 0x0000FF}, {37, 0x808080, 0xFFFFFF},
        };
        for (const auto& s : styles) {
            QCOMPARE(e.SendScintilla(B::SCI_STYLEGETFORE, s.style), s.fore);
            if (s.back >= 0)
                QCOMPARE(e.SendScintilla(B::SCI_STYLEGETBACK, s.style), s.back);
        }
        QCOMPARE(e.SendScintilla(B::SCI_STYLEGETSIZE, 32ul), 12L);
        QCOMPARE(e.SendScintilla(B::SCI_STYLEGETSIZE, 33ul), 10L);
        char font[64] = {};
        e.SendScintilla(B::SCI_STYLEGETFONT, 32ul, font);
        QCOMPARE(QString::fromUtf8(font), u8("宋体"));
        // This check ties the test to a machine where that font name resolves to that family.
        QCOMPARE(QFontInfo(QFont(u8("宋体"))).family(), u8("WenQuanYi Micro Hei"));
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINWIDTHN, 0ul), 15L);
        // The line numbers fit the document: 201 lines need three digits; growing past 999
        // lines widens the margin for the fourth, and going back to the short document narrows it.
        const auto digitsWidth = [&e](const char* digits) {
            return e.SendScintilla(B::SCI_TEXTWIDTH, 33ul, digits);
        };
        // b has 201 lines, so the line-number margin fits "999" but not "9999".
        const long threeDigits = e.SendScintilla(B::SCI_GETMARGINWIDTHN, 1ul);
        QVERIFY(threeDigits >= digitsWidth("999"));
        QVERIFY(threeDigits < digitsWidth("9999"));
        e.gotoPos(e.length());
        // Adding 800 more lines brings the count past 1000. QTRY waits for the margin update,
        // which need not be immediate.
        e.addTextUtf8(lines.repeated(4));
        QTRY_VERIFY(e.SendScintilla(B::SCI_GETMARGINWIDTHN, 1ul) >= digitsWidth("1000"));
        w->tabs->setCurrentIndex(1);
        // a has one line, so its margin shrinks to the width of "9" plus 6, with 9 as the least.
        QTRY_COMPARE(e.SendScintilla(B::SCI_GETMARGINWIDTHN, 1ul), qMax(9L, digitsWidth("9") + 6));
        w->tabs->setCurrentIndex(2);
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINTYPEN, 0ul), long(B::SC_MARGIN_SYMBOL));
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINMASKN, 0ul), 2L);
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINSENSITIVEN, 0ul), 1L);

        // The lexer really colours the shown document: the quoted text is a string.
        e.SendScintilla(B::SCI_COLOURISE, 0ul, -1L);
        const long quote = long(QByteArray(lines).indexOf('"'));
        QCOMPARE(e.SendScintilla(B::SCI_GETSTYLEAT, static_cast<unsigned long>(quote + 1)), 4L);
        // In "SENDMSG 6", "SENDMSG" takes positions 0 to 6 and the space is 7, so position 8 is
        // the "6".
        QCOMPARE(e.SendScintilla(B::SCI_GETSTYLEAT, 8ul), 2L); // the number 6
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// meta-object for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(DocumentsTest)
#include "documents_guitest.moc"
