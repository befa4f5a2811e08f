// The window harness of bench/bigfile_compare.sh: builds the main window offscreen as the
// program does, opens one file into a tab the way the user does, and stops when the editor has
// painted once. Prints one figure, for bench/interleave.py:
//
//   bigfile_open --time FILE     milliseconds from the open to the end of the first paint
//   bigfile_open --memory FILE   megabytes the process's peak resident size grew by meanwhile
//   bigfile_open --make FILE MB  writes a strict GBK script of that many megabytes
//                                (support/bigscript.h), so iconv converts all of it
//   bigfile_open --type FILE     milliseconds the longest of 20 keystrokes typed at the end of
//                                the opened file takes, each with the work it leaves queued
//   bigfile_open --save FILE     milliseconds saving the opened file takes (a copy of it, in a
//                                folder of its own), checked to give the file's bytes back
//   bigfile_open --editor FILE   milliseconds the editor component alone takes to hold the
//                                file's text: the room made and the text appended as the open
//                                does, the text decoded beforehand and no window shown. No
//                                open of the file can take less.
//
// The peak is measured from a reset of the kernel's high-water mark just before the open, so
// what the start-up used and gave back does not count.
#include "app/mainwindow.h"
#include "common/gbk.h"
#include "editor/codeeditor.h"
#include "editor/documentio.h"
#include "editor/documentworkspace.h"
#include "support/bigscript.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

// A field of /proc/self/status, in kB.
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Waits for the first paint of a widget and notes when it was done: the paint event is let
// through from inside the filter, so the time taken is the end of the paint itself.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, QElapsedTimer& clock) : m_widget(widget), m_clock(clock)
    {
        widget->installEventFilter(this);
    }
    bool done() const { return m_doneAt >= 0; }
    double doneAtMs() const { return double(m_doneAt) / 1e6; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || done())
            return false;
        m_widget->removeEventFilter(this);
        QCoreApplication::sendEvent(m_widget, event);
        m_doneAt = m_clock.nsecsElapsed();
        return true;
    }

private:
    QWidget* m_widget;
    QElapsedTimer& m_clock;
    qint64 m_doneAt = -1;
};

int usage()
{
    std::fprintf(stderr, "usage: bigfile_open --time|--memory|--type|--editor FILE | --make FILE MB\n");
    return 2;
}

int editorAlone(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray utf8 = gbk::toUtf8(file.readAll());
    CodeEditor editor;
    QElapsedTimer clock;
    clock.start();
    {
        CodeEditor::TextLoad load(editor, false);
        load.reserve(utf8.size());
        for (qsizetype at = 0; at < utf8.size(); at += documentio::kReadPieceBytes)
            load.append(utf8.constData() + at, qMin(documentio::kReadPieceBytes, utf8.size() - at));
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (editor.length() != utf8.size())
        return 1;
    std::printf("%.2f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && !std::strcmp(argv[1], "--make")) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        const QByteArray bytes = MakeBigScript(qsizetype(std::atof(argv[3]) * 1024 * 1024), false);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() ? 0 : 1;
    }
    if (argc != 3
        || (std::strcmp(argv[1], "--time") && std::strcmp(argv[1], "--memory")
            && std::strcmp(argv[1], "--type") && std::strcmp(argv[1], "--editor")
            && std::strcmp(argv[1], "--save")))
        return usage();
    if (!std::strcmp(argv[1], "--editor"))
        return editorAlone(argc, argv);
    const bool time = !std::strcmp(argv[1], "--time");
    const bool type = !std::strcmp(argv[1], "--type");
    const bool save = !std::strcmp(argv[1], "--save");
    QString path = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir saveFolder;
    if (save) {
        const QString copy = saveFolder.filePath(QStringLiteral("script.txt"));
        if (!QFile::copy(path, copy))
            return 1;
        path = copy;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir start;
    ScriptedPlatform platform;
    MainWindow window(platform, start.path());
    window.resize(923, 614);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(300); // the start-up's queued work is done before anything is measured

    CodeEditor* editor = window.editor();
    QElapsedTimer clock;
    const long before = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    clock.start();
    FirstPaint painted(editor->viewport(), clock);
    window.workspace()->OpenInTab(path);
    while (!painted.done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const long peak = statusKb("VmHWM");
    const long utf8Length = editor->length();
    if (!painted.done() || utf8Length == 0 || !peakReset) {
        std::fprintf(stderr, "bigfile_open: %s\n", !peakReset          ? "cannot reset the peak size"
                                                   : !painted.done()   ? "the editor never painted"
                                                                       : "nothing was opened");
        return 1;
    }
    if (save) {
        QTest::qWait(300);
        QElapsedTimer saving;
        saving.start();
        const bool saved = window.workspace()->save();
        const double ms = double(saving.nsecsElapsed()) / 1e6;
        QFile original(QString::fromLocal8Bit(argv[2])), written(path);
        if (!saved || !original.open(QIODevice::ReadOnly) || !written.open(QIODevice::ReadOnly)
            || original.readAll() != written.readAll()) {
            std::fprintf(stderr, "bigfile_open: the save did not give the file back\n");
            return 1;
        }
        std::printf("%.2f\n", ms);
        return 0;
    }
    if (type) {
        // Typing at the end of the text, each key on its own as a user types, after the idle
        // styling of what the open showed.
        QTest::qWait(500);
        double longest = 0;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer key;
            key.start();
            QTest::keyClick(editor, Qt::Key_A);
            QCoreApplication::processEvents();
            longest = qMax(longest, double(key.nsecsElapsed()) / 1e6);
            QTest::qWait(50);
        }
        if (editor->length() != utf8Length + 20) {
            std::fprintf(stderr, "bigfile_open: the keys did not all go in\n");
            return 1;
        }
        std::printf("%.2f\n", longest);
    } else if (time)
        std::printf("%.2f\n", painted.doneAtMs());
    else
        std::printf("%.2f\n", double(peak - before) / 1024.0);
    return 0;
}
