// Opening a 20 MB GBK script in the main window: the busy cursor and the note in the status
// bar while it opens, nothing to undo afterwards, no styling of the whole text on the way in or
// when the script colouring is switched on (the text is styled in idle time), and a save
// without edits that writes the very same bytes.
#include "app/actionids.h"
#include "app/mainwindow.h"
#include "common/gbk.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/scriptlexer.h"
#include "support/bigscript.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

class BigFileTest : public QObject {
    Q_OBJECT

    using B = QsciScintillaBase;

    // What the window showed when the workspace said a large file was about to be read.
    struct Seen {
        int cursor = -1;  // the override cursor's shape, -1 for none
        QString note;
        long textLength = -1;
    };

    static void watchOpening(MainWindow& window, QList<Seen>& seen)
    {
        QObject::connect(window.workspace(), &DocumentWorkspace::largeFileOpening, &window,
                         [&window, &seen](const QString&) {
                             Seen s;
                             if (const QCursor* cursor = QApplication::overrideCursor())
                                 s.cursor = int(cursor->shape());
                             s.note = window.statusBar()->currentMessage();
                             s.textLength = window.editor()->length();
                             seen << s;
                         });
    }

    static void show(MainWindow& window)
    {
        window.resize(923, 614);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

private slots:
    void largeScriptOpensBusyAndComesBackByteForByte()
    {
        QTemporaryDir dir;
        ScriptedPlatform platform;
        MainWindow window(platform, dir.path());
        show(window);
        const QByteArray bytes = MakeBigScript(20 * 1024 * 1024);
        const QString path = dir.filePath(u8("商人-大脚本.txt"));
        writeBytes(path, bytes);
        QList<Seen> seen;
        watchOpening(window, seen);
        CodeEditor* e = window.editor();

        window.workspace()->OpenInTab(path);

        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].cursor, int(Qt::WaitCursor));
        QCOMPARE(seen[0].note, u8("正在打开 商人-大脚本.txt…"));
        QCOMPARE(seen[0].textLength, 0L);  // said before the reading, not after it
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(window.statusBar()->currentMessage().isEmpty());

        // Styling was left to the view: nothing styled the whole text on the way in.
        const long length = e->length();
        QVERIFY(length > long(bytes.size()));
        QVERIFY(e->SendScintilla(B::SCI_GETENDSTYLED) < length / 100);

        // The loaded text is where the document starts.
        QVERIFY(!e->isModified());
        QCOMPARE(e->SendScintilla(B::SCI_CANUNDO), 0L);
        window.action(ActionId::Undo)->trigger();
        QCOMPARE(e->length(), length);
        QVERIFY(!window.workspace()->document(window.workspace()->currentNumber()).modified);
        QVERIFY(!window.windowTitle().contains(u8("*")));

        // Scintilla styles the rest in idle time, without being asked.
        QTRY_COMPARE_WITH_TIMEOUT(e->SendScintilla(B::SCI_GETENDSTYLED), length, 60000);
        const long label = e->findText(0, "[@main", length, 0, nullptr, nullptr);  // the last one
        QVERIFY(label >= 0);
        QVERIFY(e->SendScintilla(B::SCI_GETSTYLEAT, label + 2) != long(scriptlexer::Label));

        // The script colouring switched on styles over again the same way: from the top, the
        // shown lines first, never the whole text at once.
        window.action("script.colouring")->trigger();
        QVERIFY(window.action("script.colouring")->isChecked());
        QVERIFY(e->SendScintilla(B::SCI_GETENDSTYLED) < length / 100);
        QTRY_COMPARE_WITH_TIMEOUT(e->SendScintilla(B::SCI_GETENDSTYLED), length, 60000);
        QCOMPARE(e->SendScintilla(B::SCI_GETSTYLEAT, label + 2), long(scriptlexer::Label));

        QVERIFY(window.workspace()->save());
        QVERIFY(readBytes(path) == bytes);  // QCOMPARE would print 20 MB on a failure
    }

    // Only files of the large size on get the busy cursor and the note.
    void busyFromTheLargeSizeOn_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("busy");
        QTest::newRow("a byte short") << qsizetype(DocumentWorkspace::kLargeFileBytes - 1) << false;
        QTest::newRow("large") << qsizetype(DocumentWorkspace::kLargeFileBytes) << true;
    }

    void busyFromTheLargeSizeOn()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, busy);
        QTemporaryDir dir;
        ScriptedPlatform platform;
        MainWindow window(platform, dir.path());
        show(window);
        const QByteArray bytes = MakeBigScript(size).left(size);
        QCOMPARE(bytes.size(), size);
        const QString path = dir.filePath(u8("a.txt"));
        writeBytes(path, bytes);
        QList<Seen> seen;
        watchOpening(window, seen);

        window.workspace()->OpenInTab(path);

        QCOMPARE(seen.size(), busy ? 1 : 0);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(window.workspace()->save());
        QVERIFY(readBytes(path) == bytes);
    }

    // A line the editor would take long to lay out: the user is asked before anything opens, a
    // "no" opens nothing, a "yes" opens it busy, and showing it again after another tab is
    // busy again, each time with the note; the bytes come back unchanged.
    void aVeryLongLineIsOpenedOnlyWhenTheUserAgrees()
    {
        QTemporaryDir dir;
        ScriptedPlatform platform;
        MainWindow window(platform, dir.path());
        show(window);
        QByteArray line = gbk::encode(u8("SENDMSG 6 恭喜你获得了屠龙！ "));
        line = line.repeated(int(DocumentWorkspace::kLongLineBytes / line.size()) + 2);
        const QByteArray bytes = "[@main]\r\n" + line + "\r\nclose\r\n";
        const QString path = dir.filePath(u8("一行.txt"));
        writeBytes(path, bytes);
        const QString other = dir.filePath(u8("b.txt"));
        writeBytes(other, "[@main]\r\n");
        // Many short lines of the same size are no question.
        const QString shortLines = dir.filePath(u8("c.txt"));
        writeBytes(shortLines, QByteArray("GIVE 金条 1\r\n").repeated(int(DocumentWorkspace::kLongLineBytes / 8)));
        window.workspace()->OpenInTab(other);
        window.workspace()->OpenInTab(shortLines);
        QVERIFY(platform.messages().isEmpty());
        QList<Seen> seen;
        watchOpening(window, seen);

        int shownAtQuestion = -1;
        platform.onMessage = [&](const ScriptedPlatform::Call&) { shownAtQuestion = window.workspace()->count(); };
        platform.setAnswers({Platform::Answer::No});
        window.workspace()->OpenInTab(path);
        QCOMPARE(window.workspace()->count(), 2);
        QCOMPARE(shownAtQuestion, 2);
        QVERIFY(platform.messageTexts().last().contains(u8("一行.txt")));
        QVERIFY(platform.messageTexts().last().contains(u8(" 1.0 MB")));
        QVERIFY(seen.isEmpty());

        platform.setAnswers({Platform::Answer::Yes});
        window.workspace()->OpenInTab(path);
        QCOMPARE(window.workspace()->count(), 3);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].cursor, int(Qt::WaitCursor));
        QVERIFY(!QApplication::overrideCursor());

        window.workspace()->tabs()->setCurrentIndex(1);
        QCOMPARE(seen.size(), 1);  // a short document shows without a note
        window.workspace()->tabs()->setCurrentIndex(3);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].note, u8("正在打开 一行.txt…"));
        QVERIFY(!QApplication::overrideCursor());

        QVERIFY(window.workspace()->save());
        QVERIFY(readBytes(path) == bytes);
    }
};

QTEST_MAIN(BigFileTest)
#include "bigfile_guitest.moc"
