// The text compare window on its own: the two sides kept level by blank lines under the
// shorter side, the ignore options re-comparing at once, identical files said to be so, and
// a file that cannot be read refused with a message.
#include "app/textcomparewindow.h"
#include "common/gbk.h"
#include "editor/codeeditor.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Returns long so results can be compared with literals such as 3L and 7L, and only the wParam is
// passed, so every call here takes a line number or position as its one argument.
long send(CodeEditor* e, unsigned msg, long w = 0) { return e->SendScintilla(msg, w); }

} // namespace

class TextCompareTest : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves every test of the object, so each test writes its files under
    // names of its own.
    QTemporaryDir m_dir;
    // Shared by all tests and never reset, which is why the unreadable-file case clears it before
    // counting messages.
    ScriptedPlatform m_platform;

    // Writes the bytes into the temporary directory under `name` and returns the full path, ready
    // for openFiles.
    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        writeBytes(path, bytes);
        return path;
    }

private slots:
    void sidesStayLevel()
    {
        QByteArray left, right;
        // Left gets 第1…第10. Right gets three new lines before 第5 and no 第8, giving 12 lines. The
        // hunks read (left start, left count, right start, right count): the new lines are right
        // 4–6 with nothing on the left, and 第8 is left 7 with nothing on the right, where right 10
        // is 第9.
        for (int i = 1; i <= 10; ++i) {
            const QByteArray line = gbk::lit("第") + QByteArray::number(i) + "\r\n";
            left += line;
            if (i == 5)
                right += gbk::lit("新一\r\n新二\r\n新三\r\n");
            if (i != 8)
                right += line;
        }
        TextCompareWindow w(m_platform);
        QVERIFY(w.openFiles(file("a.txt", left), file("b.txt", right)));
        QCOMPARE(w.hunks(), (QList<compare::DiffHunk>{{4, 0, 4, 3}, {7, 1, 10, 0}}));
        CodeEditor* l = w.leftEditor();
        CodeEditor* r = w.rightEditor();
        QCOMPARE(send(l, QsciScintillaBase::SCI_ANNOTATIONGETLINES, 3), 3L);
        QCOMPARE(send(r, QsciScintillaBase::SCI_ANNOTATIONGETLINES, 9), 1L);
        // The last line sits on the same screen row on both sides.
        QCOMPARE(send(l, QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, 9), send(r, QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, 11));
        QVERIFY(send(r, QsciScintillaBase::SCI_MARKERGET, 4) & (1 << TextCompareWindow::kAddedMarker));
        QVERIFY(send(l, QsciScintillaBase::SCI_MARKERGET, 7) & (1 << TextCompareWindow::kRemovedMarker));
        // Shift+F7 at the first difference stays there; F7 past the last stays on the last.
        w.previousDifference();
        QCOMPARE(w.currentDifference(), 0);
        w.nextDifference();
        w.nextDifference();
        QCOMPARE(w.currentDifference(), 1);
        QCOMPARE(send(l, QsciScintillaBase::SCI_LINEFROMPOSITION, send(l, QsciScintillaBase::SCI_GETCURRENTPOS)), 7L);
        // The label shows the path with native separators, not as it was passed.
        QCOMPARE(named<QLabel>(w, "左边文件")->text(), QDir::toNativeSeparators(m_dir.filePath(u("a.txt"))));
    }

    void linesAddedAtTheTopScrollLevel()
    {
        QByteArray left, right = "new 1\r\nnew 2\r\n";
        for (int i = 1; i <= 200; ++i)
            left += "line " + QByteArray::number(i) + "\r\n";
        right += left;
        TextCompareWindow w(m_platform);
        w.resize(600, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.openFiles(file("top-a.txt", left), file("top-b.txt", right)));
        QCOMPARE(w.hunks(), (QList<compare::DiffHunk>{{0, 0, 0, 2}}));
        w.leftEditor()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 50L);
        // "line 51" heads both sides: line 50 on the left, line 52 on the right.
        QTRY_COMPARE(send(w.rightEditor(), QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 52L);
        w.rightEditor()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 12L);
        QTRY_COMPARE(send(w.leftEditor(), QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 10L);
    }

    void ignoreOptionsAndIdenticalFiles()
    {
        TextCompareWindow w(m_platform);
        QVERIFY(w.openFiles(file("c.txt", "Give 1  \r\nend\r\n"), file("d.txt", "GIVE 1\nend\n")));
        // Case, trailing blanks and CRLF against LF all differ, yet both differing lines form a
        // single hunk.
        QCOMPARE(w.hunks().size(), 1);
        named<QCheckBox>(w, "忽略大小写")->setChecked(true);
        named<QCheckBox>(w, "忽略行尾空白")->setChecked(true);
        // Ticking a box re-compares at once with no extra call. The CRLF/LF difference still keeps
        // one hunk.
        QCOMPARE(w.hunks().size(), 1);
        named<QCheckBox>(w, "忽略换行符差异")->setChecked(true);
        QVERIFY(w.hunks().isEmpty());
        QCOMPARE(named<QLabel>(w, "差异统计")->text(), u("两个文件相同"));
        const long marks = (1L << TextCompareWindow::kChangedMarker) | (1L << TextCompareWindow::kRemovedMarker)
                           | (1L << TextCompareWindow::kAddedMarker);
        QCOMPARE(w.leftEditor()->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT, 0UL, marks), -1L);

        const QString same = file("e.txt", gbk::lit("一样\r\n"));
        // The same path on both sides still compares and yields no hunks.
        QVERIFY(w.openFiles(same, same));
        QVERIFY(w.hunks().isEmpty());
    }

    void unreadableFileIsRefused()
    {
        TextCompareWindow w(m_platform);
        // Cleared after constructing the window, so only messages raised by this openFiles are
        // counted.
        m_platform.clear();
        QVERIFY(!w.openFiles(m_dir.filePath(u("missing.txt")), file("f.txt", "x")));
        QCOMPARE(m_platform.messageTexts().size(), 1);
        QVERIFY(m_platform.messageTexts().first().contains(u("missing.txt")));
    }
};

// QTEST_MAIN builds the application object and runs the private slots in declaration order.
QTEST_MAIN(TextCompareTest)
#include "comparetext_guitest.moc"
