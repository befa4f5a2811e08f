// The document workspace and the files on disk: another program changing or deleting an open
// file, a save over a file changed since it was read, our own saves, Save All, where the file
// dialogs start, and the double click on a tab of a scrolled tab bar.
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"
#include "workspacewindow.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using Answer = Platform::Answer;

class DiskChangesTest : public QObject {
    Q_OBJECT

    using Window = WorkspaceWindow;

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
            QInputMethodEvent ev;
            ev.setCommitString(QString(c));
            QApplication::sendEvent(w->editor, &ev);
        }
    }
    QString editorText() const { return QString::fromUtf8(w->editor->textUtf8()); }
    bool modified(int number) const { return w->ws->document(number).modified; }
    static QString changedWhileModified(const QString& path)
    {
        return u8("文件“%1”已被其他程序修改，而这里的内容也有未保存的修改。\n"
                  "要载入磁盘上的新内容（放弃这里的修改），还是保留这里的内容？")
            .arg(path);
    }
    static QString changedBeforeSave(const QString& path)
    {
        return u8("文件“%1”在载入后已被其他程序修改。保存会覆盖磁盘上的新内容，是否仍然保存？").arg(path);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        w = std::make_unique<Window>();
        w->top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w->top));
        w->ws->OpenInTab(QString());
    }

    void cleanup()
    {
        w.reset();
        dir.reset();
    }

    void anUnchangedDocumentReloadsItselfAndSaysSo()
    {
        const QString path = file(u8("仓库.txt"), "[@main]\r\n");
        w->ws->OpenInTab(path);
        QSignalSpy notes(w->ws, &DocumentWorkspace::note);
        // Another program writes the file: the watch notices without being asked.
        writeBytes(path, "[@main]\r\n#SAY\r\n\xc4\xe3\xba\xc3\r\n");
        QTRY_COMPARE(editorText(), u8("[@main]\r\n#SAY\r\n你好\r\n"));
        QVERIFY(!modified(1));
        QVERIFY(w->platform.messages().isEmpty());
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().first().toString(), u8("文件“%1”已被其他程序修改，已重新载入。").arg(path));

        // Our own save is no outside change: nothing is reloaded, asked or said.
        w->editor->gotoPos(0);
        type(u8(";"));
        QVERIFY(w->ws->save());
        QTest::qWait(DocumentWorkspace::kWatchDelayMs * 3);
        w->ws->checkOutsideChanges();
        QCOMPARE(notes.size(), 1);
        QVERIFY(w->platform.messages().isEmpty());
        QCOMPARE(readBytes(path), QByteArray(";[@main]\r\n#SAY\r\n\xc4\xe3\xba\xc3\r\n"));
    }

    void anotherTabReloadsWithoutBecomingCurrent()
    {
        const QString a = file(u8("a.txt"), "a\r\n");
        const QString b = file(u8("b.txt"), "b\r\n");
        w->ws->OpenInTab(a);
        w->ws->OpenInTab(b);
        writeBytes(a, "a changed\r\n");
        w->ws->checkOutsideChanges();
        QCOMPARE(w->ws->currentNumber(), 2);
        QCOMPARE(editorText(), u8("b\r\n"));
        w->tabs->setCurrentIndex(1);
        QCOMPARE(editorText(), u8("a changed\r\n"));
        QVERIFY(!modified(1));
    }

    void aModifiedDocumentAsksToReloadOrKeep_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("reload") << int(Answer::Yes);
        QTest::newRow("keep mine") << int(Answer::No);
    }

    void aModifiedDocumentAsksToReloadOrKeep()
    {
        QFETCH(int, answer);
        const QString path = file(u8("a.txt"), "old\r\n");
        w->ws->OpenInTab(path);
        type(u8("x"));
        writeBytes(path, "written elsewhere\r\n");
        w->platform.answers << Answer(answer);
        w->ws->checkOutsideChanges();
        QCOMPARE(w->platform.messageTexts(), QStringList{changedWhileModified(path)});
        if (Answer(answer) == Answer::Yes) {
            QCOMPARE(editorText(), u8("written elsewhere\r\n"));
            QVERIFY(!modified(1));
            return;
        }
        QCOMPARE(editorText(), u8("old\r\nx"));
        QVERIFY(modified(1));
        // Kept: the same change is not asked about again, but writing over it is.
        w->ws->checkOutsideChanges();
        QCOMPARE(w->platform.messages().size(), 1);
        w->platform.answers << Answer::Yes;
        QVERIFY(w->ws->save());
        QCOMPARE(w->platform.messageTexts().last(), changedBeforeSave(path));
        QCOMPARE(readBytes(path), QByteArray("old\r\nx"));
    }

    // The check before every save: the change is found even when the watch has not reported it.
    void aSaveOverAFileChangedSinceItWasReadAsksFirst()
    {
        const QString path = file(u8("a.txt"), "old\r\n");
        w->ws->OpenInTab(path);
        type(u8("x"));
        writeBytes(path, "newer on disk\r\n");
        w->platform.answers << Answer::No;
        QVERIFY(!w->ws->save());
        QCOMPARE(w->platform.messageTexts(), QStringList{changedBeforeSave(path)});
        QCOMPARE(readBytes(path), QByteArray("newer on disk\r\n"));
        QVERIFY(modified(1));
    }

    void aDeletedFileMarksItsTabAndASaveWritesItAgain()
    {
        const QString path = file(u8("a.txt"), "text\r\n");
        w->ws->OpenInTab(path);
        QSignalSpy notes(w->ws, &DocumentWorkspace::note);
        QVERIFY(QFile::remove(path));
        QTRY_COMPARE(w->tabs->tabText(1), u8("a.txt（已删除）"));
        QCOMPARE(editorText(), u8("text\r\n"));
        QCOMPARE(notes.size(), 1);
        type(u8("!"));
        QVERIFY(w->ws->save());
        QCOMPARE(w->tabs->tabText(1), u8("a.txt"));
        QCOMPARE(readBytes(path), QByteArray("text\r\n!"));
        QVERIFY(w->platform.messages().isEmpty());
    }

    void saveAllKeepsTheCurrentTab()
    {
        const QString a = file(u8("a.txt"), "a");
        const QString b = file(u8("b.txt"), "b");
        const QString c = file(u8("c.txt"), "c");
        w->ws->OpenInTab(a);
        type(u8("1"));
        w->ws->OpenInTab(b);
        w->ws->OpenInTab(c);
        type(u8("3"));
        w->tabs->setCurrentIndex(2);
        QSignalSpy switches(w->tabs, &QTabWidget::currentChanged);
        w->ws->saveAll();
        QCOMPARE(switches.size(), 0);
        QCOMPARE(w->ws->currentNumber(), 2);
        QCOMPARE(readBytes(a), QByteArray("a1"));
        QCOMPARE(readBytes(c), QByteArray("c3"));
        QVERIFY(!modified(1) && !modified(3));
        QCOMPARE(w->tabs->tabText(1), u8("a.txt"));
        QCOMPARE(w->tabs->tabText(3), u8("c.txt"));
        QCOMPARE(editorText(), u8("b"));
    }

    void fileDialogsStartWhereTheDocumentIs()
    {
        // Untitled: the open dialog starts in the version.
        w->ws->setStartFolder([this] { return dir->path(); });
        w->platform.fileAnswers << QString();
        w->ws->open();
        QCOMPARE(w->platform.calls.last().kind, QStringLiteral("open"));
        QCOMPARE(w->platform.calls.last().arguments, QStringList{dir->path()});

        // A file: in its folder, and Save As proposes its name.
        QDir(dir->path()).mkpath(QStringLiteral("sub"));
        const QString path = file(u8("sub/商人.txt"), "x");
        w->ws->OpenInTab(path);
        w->platform.fileAnswers << QString() << QString();
        w->ws->open();
        QCOMPARE(w->platform.calls.last().arguments, QStringList{dir->filePath(QStringLiteral("sub"))});
        w->ws->saveAs();
        QCOMPARE(w->platform.calls.last().kind, QStringLiteral("save"));
        QCOMPARE(w->platform.calls.last().arguments, QStringList{path});
    }

    // The first click of a double click makes its tab current, which scrolls a crowded tab bar
    // and can put the neighbouring tab under the pointer for the second click: the tab the user
    // double-clicked is the one that closes.
    void doubleClickOnAScrolledTabBarClosesTheTabClicked()
    {
        w->top.resize(360, 300);
        for (int i = 1; i <= 12; ++i)
            w->ws->OpenInTab(file(u8("登陆脚本-很长的名字-%1.txt").arg(i), "x"));
        QTabBar* bar = w->tabs->tabBar();
        const int last = w->ws->count();
        const int y = bar->tabRect(last).center().y();
        // Find a place where the first click scrolls another tab under the pointer.
        int aimedNumber = 0;
        QPoint at;
        for (int x = 2; x < bar->width() && aimedNumber == 0; x += 3) {
            w->tabs->setCurrentIndex(last);
            const int before = bar->tabAt(QPoint(x, y));
            if (before < 1 || before == last)
                continue;
            QTest::mouseClick(w->top.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&w->top, QPoint(x, y)));
            const int after = bar->tabAt(QPoint(x, y));
            if (after >= 1 && after != before) {
                aimedNumber = before;
                at = QPoint(x, y);
            }
        }
        QVERIFY2(aimedNumber > 0, "the tab bar never scrolled under the pointer");
        w->tabs->setCurrentIndex(last);
        QTest::qWait(50);
        const QString aimed = w->ws->document(aimedNumber).title;
        // As the system delivers it: press, release, then the second press as a double click.
        // (The widget form of QTest::mouseDClick sends the double click alone, without the first
        // press that selects the tab and scrolls the bar, which is why this went unseen.)
        QTest::mouseDClick(w->top.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&w->top, at));
        QCOMPARE(w->ws->count(), last - 1);
        for (int n = 1; n <= w->ws->count(); ++n)
            QVERIFY2(w->ws->document(n).title != aimed, qPrintable(aimed));
    }
};

QTEST_MAIN(DiskChangesTest)
#include "diskchanges_guitest.moc"
