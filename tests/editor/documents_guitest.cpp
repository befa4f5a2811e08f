// The document workspace in a real tab control and editor, driven like the user drives it:
// keys and input-method commits into the editor, tab clicks, the scripted Platform answering
// the questions and dialogs.
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/editorsetup.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using Answer = Platform::Answer;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The path text the workspace keeps for a file: every "/" turned into "\".
QString pathText(const QString& path)
{
    QString s = path;
    return s.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString caption(const QString& pathAndMark, int current, int total)
{
    return pathAndMark + u(" Korvane传奇编辑器 [") + QString::number(current) + QLatin1Char('/')
           + QString::number(total) + QLatin1Char(']');
}

} // namespace

class DocumentsTest : public QObject {
    Q_OBJECT

    // The main window's arrangement: "文件选择夹" with the editor as its first page.
    struct Window {
        QWidget top;
        QTabWidget* tabs = nullptr;
        CodeEditor* editor = nullptr;
        ScriptedPlatform platform;
        DocumentWorkspace* ws = nullptr;
        QStringList captions;

        Window()
        {
            auto* layout = new QVBoxLayout(&top);
            tabs = new QTabWidget(&top);
            tabs->setObjectName(u("文件选择夹"));
            layout->addWidget(tabs);
            editor = new CodeEditor(tabs);
            tabs->addTab(editor, QString());
            ws = new DocumentWorkspace(tabs, editor, platform, &top);
            QObject::connect(ws, &DocumentWorkspace::windowCaptionChanged,
                             [this](const QString& c) { captions << c; });
            top.resize(700, 500);
        }
    };

    std::unique_ptr<Window> w;
    std::unique_ptr<QTemporaryDir> dir;

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir->filePath(name);
        writeBytes(path, bytes);
        return path;
    }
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
    bool modified(int number) const { return w->ws->document(number).modified; }
    QString editorText() const { return QString::fromUtf8(w->editor->textUtf8()); }

private slots:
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

    void startsWithOneUntitledDocumentAndHidesTheEditorPage()
    {
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->windowCaption(), u("新建文件 Korvane传奇编辑器 [1/1]"));
        QCOMPARE(w->captions.last(), u("新建文件 Korvane传奇编辑器 [1/1]"));
        QCOMPARE(w->tabs->count(), 2);
        QVERIFY(!w->tabs->isTabVisible(0));
        QCOMPARE(tabCaption(1), u("新建文件"));
        QVERIFY(w->editor->isVisible());
        QCOMPARE(w->editor->parentWidget(), w->tabs->widget(1));
    }

    void spareUntitledTabMakesWayUnlessTypedIn()
    {
        const QString a = file(u("甲.txt"), "alpha");
        w->ws->OpenInTab(a);
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->currentTitle(), u("甲.txt"));
        QCOMPARE(editorText(), u("alpha"));
        QCOMPARE(w->ws->windowCaption(), caption(pathText(a), 1, 1));

        w->ws->newDocument();
        type(u("x"));
        const QString b = file(u("b.txt"), "beta");
        w->ws->OpenInTab(b);
        QCOMPARE(w->ws->count(), 3);
        QCOMPARE(tabCaption(2), u("新建文件*"));
        QCOMPARE(w->ws->windowCaption(), caption(pathText(b), 3, 3));
    }

    void sameFileInOtherLetterCaseIsBroughtForwardNotReadAgain()
    {
        const QString path = file(u("Script.txt"), "first");
        w->ws->OpenInTab(path);
        w->ws->OpenInTab(file(u("other.txt"), "other"));
        writeBytes(path, "changed on disk");

        w->ws->OpenInTab(dir->filePath(u("SCRIPT.TXT")));
        QCOMPARE(w->ws->count(), 2);
        QCOMPARE(w->ws->currentNumber(), 1);
        QCOMPARE(editorText(), u("first"));
        // The form with "\" the workspace itself hands out finds the tab as well.
        w->tabs->setCurrentIndex(2);
        w->ws->OpenInTab(pathText(path).toLower());
        QCOMPARE(w->ws->currentNumber(), 1);
    }

    void closingTheOnlyDocument()
    {
        w->ws->closeCurrent(); // untitled and alone: stays
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->currentTitle(), u("新建文件"));

        w->ws->OpenInTab(file(u("a.txt"), "a"));
        w->ws->closeCurrent();
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->currentTitle(), u("新建文件"));
        QCOMPARE(editorText(), QString());
        QCOMPARE(w->ws->windowCaption(), u("新建文件 Korvane传奇编辑器 [1/1]"));
    }

    void closeAllEndsAtOneUntitledDocument()
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            w->ws->OpenInTab(file(u(name), name));
        QCOMPARE(w->ws->count(), 3);
        w->ws->closeAll();
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->windowCaption(), u("新建文件 Korvane传奇编辑器 [1/1]"));
        QCOMPARE(w->captions.last(), u("新建文件 Korvane传奇编辑器 [1/1]"));
        QVERIFY(w->platform.messages().isEmpty()); // nothing was modified: nothing asked
        QCOMPARE(w->tabs->count(), 2);
    }

    void editsOtherThanTypingLeaveTheMark_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier);
        QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
        QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier);
    }

    void editsOtherThanTypingLeaveTheMark()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QApplication::clipboard()->setText(u("粘贴的内容"));
        w->ws->OpenInTab(file(u("a.txt"), "hello world"));
        w->editor->setSel(2, 7);
        const QString before = editorText();
        QTest::keyClick(w->editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY2(editorText() != before, "the key must have changed the text");
        QVERIFY(!modified(1));
        QCOMPARE(tabCaption(1), u("a.txt"));
    }

    void typedCharactersSetTheMarkBeforeTheyAreReported()
    {
        w->ws->OpenInTab(file(u("a.txt"), ""));
        QList<bool> markWhenReported;
        connect(w->ws, &DocumentWorkspace::characterTyped, this,
                [&](int) { markWhenReported << modified(w->ws->currentNumber()); });
        type(u("k"));
        QCOMPARE(tabCaption(1), u("a.txt*"));
        QCOMPARE(w->ws->windowCaption(), caption(pathText(dir->filePath(u("a.txt"))) + u("*"), 1, 1));

        w->ws->OpenInTab(file(u("b.txt"), ""));
        type(u("传"));
        QCOMPARE(editorText(), u("传"));
        QCOMPARE(tabCaption(2), u("b.txt*"));
        QCOMPARE(markWhenReported, (QList<bool>{true, true}));
    }

    void caretIsKeptPerTab()
    {
        w->ws->OpenInTab(file(u("a.txt"), "0123456789"));
        w->ws->OpenInTab(file(u("b.txt"), "abcdefghij"));
        w->editor->gotoPos(3);
        w->tabs->setCurrentIndex(1);
        w->editor->gotoPos(7);
        w->tabs->setCurrentIndex(2);
        QCOMPARE(w->editor->currentPos(), 3L);
        QCOMPARE(editorText(), u("abcdefghij"));
        w->tabs->setCurrentIndex(1);
        QCOMPARE(w->editor->currentPos(), 7L);
        QCOMPARE(w->ws->windowCaption(), caption(pathText(dir->filePath(u("a.txt"))), 1, 2));
    }

    void savingAnUntitledDocumentAsksForAName()
    {
        type(u("x"));
        w->ws->save(); // cancelled: nothing but the caption refresh
        QCOMPARE(w->platform.calls.size(), 1);
        const ScriptedPlatform::Call dialog = w->platform.calls.first();
        QCOMPARE(dialog.kind, u("save"));
        QCOMPARE(dialog.caption, u("文档(*.txt)|*.txt|所有文件|*.*"));
        QCOMPARE(dialog.arguments, QStringList{u("*.txt")});
        QCOMPARE(w->ws->windowCaption(), u("新建文件* Korvane传奇编辑器 [1/1]"));

        const QString target = dir->filePath(u("新脚本.txt"));
        w->platform.fileAnswers << target;
        type(u("\r"));
        type(u("y"));
        QVERIFY(w->ws->save());
        QCOMPARE(readBytes(target), QByteArray("x\r\ny")); // Enter types CR LF
        QCOMPARE(w->ws->count(), 1);
        QCOMPARE(w->ws->currentTitle(), u("新脚本.txt"));
        QCOMPARE(w->ws->windowCaption(), caption(pathText(target), 1, 1));
    }

    void unchangedScriptIsSavedByteForByte()
    {
        const QByteArray original = readBytes(QStringLiteral(KORVANE_TEST_DATA "/doc_script_gbk.txt"));
        QVERIFY(original.contains("\r\n") && original.contains('\x80'));
        const QString path = file(u("商人.txt"), original);
        w->ws->OpenInTab(path);
        QVERIFY(editorText().contains(u("比奇药店")));
        QVERIFY(editorText().contains(u("€")));
        QVERIFY(w->ws->save());
        QCOMPARE(readBytes(path), original);
    }

    void closingAModifiedDocumentAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("yes saves and closes") << int(Answer::Yes) << true << QByteArray("zold");
        QTest::newRow("no drops and closes") << int(Answer::No) << true << QByteArray("old");
        QTest::newRow("cancel keeps it") << int(Answer::Cancel) << false << QByteArray("old");
    }

    void closingAModifiedDocumentAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QByteArray, onDisk);
        const QString path = file(u("a.txt"), "old");
        w->ws->OpenInTab(path);
        w->ws->OpenInTab(file(u("b.txt"), "b"));
        w->tabs->setCurrentIndex(1);
        w->editor->gotoPos(0);
        type(u("z"));
        w->platform.answers << Answer(answer);
        // Double-clicking the tab is the user's way to close it.
        const QTabBar* bar = w->tabs->tabBar();
        QTest::mouseDClick(const_cast<QTabBar*>(bar), Qt::LeftButton, {}, bar->tabRect(1).center());

        const QList<ScriptedPlatform::Call> asked = w->platform.messages();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, u("文件“%1”已修改，关闭前是否保存？").arg(pathText(path)));
        QCOMPARE(asked.first().caption, u("信息："));
        QCOMPARE(asked.first().buttons, Platform::Buttons::YesNoCancel);
        QCOMPARE(w->ws->count(), closed ? 1 : 2);
        QCOMPARE(w->ws->pathTexts().contains(pathText(path)), !closed);
        QCOMPARE(readBytes(path), onDisk);
    }

    void closeAllStopsWhenCancelled()
    {
        w->ws->OpenInTab(file(u("a.txt"), "a"));
        w->ws->OpenInTab(file(u("b.txt"), "b"));
        w->ws->OpenInTab(file(u("c.txt"), "c"));
        w->tabs->setCurrentIndex(2);
        type(u("!"));
        w->tabs->setCurrentIndex(3);
        w->platform.answers << Answer::Cancel;
        w->ws->closeAll();
        QCOMPARE(w->platform.messages().size(), 1);
        QCOMPARE(w->ws->count(), 2);
        QCOMPARE(w->ws->currentTitle(), u("b.txt"));
        QVERIFY(modified(w->ws->currentNumber()));
    }

    void quittingAsksOnceForAllModifiedDocuments()
    {
        QVERIFY(w->ws->confirmDiscardAll()); // nothing modified: no question
        QVERIFY(w->platform.messages().isEmpty());

        const QString a = file(u("a.txt"), "a");
        const QString b = file(u("b.txt"), "b");
        w->ws->OpenInTab(a);
        type(u("1"));
        w->ws->OpenInTab(b);
        type(u("2"));
        w->ws->OpenInTab(file(u("c.txt"), "c"));

        w->platform.answers << Answer::Cancel << Answer::No << Answer::Yes;
        QVERIFY(!w->ws->confirmDiscardAll());
        QVERIFY(w->ws->confirmDiscardAll());
        QCOMPARE(readBytes(a), QByteArray("a"));
        QVERIFY(w->ws->confirmDiscardAll());
        QCOMPARE(w->platform.messages().size(), 3);
        QCOMPARE(w->platform.messages().first().text,
                 u("以下文件已修改，退出前是否保存？\n%1\n%2").arg(pathText(a), pathText(b)));
        QCOMPARE(readBytes(a), QByteArray("a1"));
        QCOMPARE(readBytes(b), QByteArray("b2"));
        QVERIFY(!modified(1) && !modified(2));
    }

    void failedSaveIsReportedAndKeepsTheMark()
    {
        QDir(dir->path()).mkdir(u("sub"));
        const QString path = file(u("sub/a.txt"), "a");
        w->ws->OpenInTab(path);
        type(u("b"));
        QVERIFY(QDir(dir->filePath(u("sub"))).removeRecursively());
        QVERIFY(!w->ws->save());
        const QStringList texts = w->platform.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(u("保存文件“%1”失败，文档没有保存。").arg(pathText(path))),
                 qPrintable(texts.first()));
        QVERIFY(modified(1));
        QCOMPARE(tabCaption(1), u("a.txt*"));

        // An untitled document keeps its mark as well, so closing it still asks first.
        w->ws->OpenInTab(QString());
        type(u("c"));
        const int untitled = w->ws->currentNumber();
        w->platform.fileAnswers << dir->filePath(u("gone/b.txt"));
        QVERIFY(!w->ws->save());
        QVERIFY(modified(untitled));
        QVERIFY2(tabCaption(untitled).endsWith(u("*")), qPrintable(tabCaption(untitled)));
    }

    void characterGbkCannotHoldIsRefusedWithItsLine()
    {
        const QString path = file(u("a.txt"), "one\r\ntwo\r\n");
        w->ws->OpenInTab(path);
        type(u("한"));
        QVERIFY(!w->ws->save());
        QCOMPARE(w->platform.messageTexts(),
                 QStringList{u("文件“%1”第 3 行含有 GBK 编码无法保存的字符“한”，文件没有保存。"
                               "请删除或替换该字符后再保存。")
                                 .arg(pathText(path))});
        QCOMPARE(readBytes(path), QByteArray("one\r\ntwo\r\n"));
        QVERIFY(modified(1));
    }

    void fileWithAZeroByteIsNeverWrittenBackCutShort()
    {
        const QByteArray bytes = QByteArray("head\r\n", 6) + '\0' + QByteArray("tail");
        const QString path = file(u("bin.txt"), bytes);
        w->ws->OpenInTab(path);
        QCOMPARE(editorText(), u("head\r\n"));
        QCOMPARE(w->platform.messages().size(), 1);
        QVERIFY(w->platform.messageTexts().first().contains(u("含有零字节")));

        type(u("x"));
        w->platform.clear();
        QVERIFY(!w->ws->save());
        QCOMPARE(w->platform.messageTexts(),
                 QStringList{u("文件“%1”含有零字节，编辑框中只有零字节之前的内容，保存会截断原文件，"
                               "因此没有保存。可用“另存为”保存为新文件。")
                                 .arg(pathText(path))});
        w->platform.fileAnswers << path; // Save As onto the same file: refused as well
        w->ws->saveAs();
        QCOMPARE(readBytes(path), bytes);
        QVERIFY(modified(1));

        const QString copy = dir->filePath(u("copy.txt"));
        w->platform.fileAnswers << copy;
        w->ws->saveAs();
        QCOMPARE(readBytes(copy), QByteArray("head\r\nx"));
        QCOMPARE(w->ws->count(), 2);
    }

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
        SetUpEditor(*w->editor);
        w->ws->OpenInTab(file(u("a.txt"), "x"));
        QByteArray lines;
        for (int i = 0; i < 200; ++i)
            lines += "SENDMSG 6 \"\xc4\xe3\xba\xc3\"\r\n"; // "你好"
        w->ws->OpenInTab(file(u("b.txt"), lines));
        w->tabs->setCurrentIndex(1);
        w->tabs->setCurrentIndex(2);

        CodeEditor& e = *w->editor;
        QCOMPARE(e.SendScintilla(B::SCI_GETLEXER), 8L);
        QCOMPARE(e.SendScintilla(B::SCI_GETTABWIDTH), 4L);
        QCOMPARE(e.SendScintilla(B::SCI_GETINDENTATIONGUIDES), 0L);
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
        QCOMPARE(QString::fromUtf8(font), u("宋体"));
        QCOMPARE(QFontInfo(QFont(u("宋体"))).family(), u("WenQuanYi Micro Hei"));
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINWIDTHN, 0ul), 15L);
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINWIDTHN, 1ul), 9L); // however many lines
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINTYPEN, 0ul), long(B::SC_MARGIN_SYMBOL));
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINMASKN, 0ul), 2L);
        QCOMPARE(e.SendScintilla(B::SCI_GETMARGINSENSITIVEN, 0ul), 1L);

        // The lexer really colours the shown document: the quoted text is a string.
        e.SendScintilla(B::SCI_COLOURISE, 0ul, -1L);
        const long quote = long(QByteArray(lines).indexOf('"'));
        QCOMPARE(e.SendScintilla(B::SCI_GETSTYLEAT, static_cast<unsigned long>(quote + 1)), 4L);
        QCOMPARE(e.SendScintilla(B::SCI_GETSTYLEAT, 8ul), 2L); // the number 6
    }
};

QTEST_MAIN(DocumentsTest)
#include "documents_guitest.moc"
