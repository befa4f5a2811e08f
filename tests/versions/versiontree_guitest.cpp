// A folder of 100,000 files opened by a double click in the version tree of a shown window,
// while a timer on the user-interface thread ticks every 16 ms. The longest pause between two
// ticks, from the click until the level is laid out and painted, stays far below what listing
// such a folder or making an object per entry on that thread would take (several hundred
// milliseconds and more). The bound leaves room for a loaded machine; the pause measured is
// printed.
#include "common/u8.h"
#include "support/scriptedplatform.h"
#include "versions/versiontree.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <cstdio>

#include <memory>

namespace {

constexpr int kEntries = 100000;
constexpr qint64 kLongestPauseMs = 150;

// Names of three kinds by i % 3, as a version's quest folder holds them: "x任务脚本000000.txt"
// (lower case), "Y任务脚本000001.txt" (upper case) and "_任务脚本000002.txt". Windows compares
// them upper-cased, so the x names come first and the "_" names last ('_' follows 'Z');
// comparing bytes would put the Y names first.
QString entryName(int i)
{
    static const char prefixes[] = {'x', 'Y', '_'};
    return QLatin1Char(prefixes[i % 3]) + u8("任务脚本")
        + QStringLiteral("%1.txt").arg(i, 6, 10, QLatin1Char('0'));
}

// Runs the event loop, waiting without spinning, until `signal` or `ms` have passed; the probe
// should see the loop as the window runs it, not a test polling it (QTest::qWait sleeps
// between its rounds of events).
template <class Sender, class Signal>
void runEvents(Sender* sender, Signal signal, int ms)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class VersionTreeLargeLevelTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath(u8("版本"));
        QVERIFY(QDir().mkpath(m_root + u8("/big")));
        // fopen and fclose alone: QFile would make this fixture the slowest part of the test.
        const QString big = m_root + u8("/big/");
        for (int i = 0; i < kEntries; ++i) {
            const QByteArray path = QFile::encodeName(big + entryName(i));
            std::FILE* file = std::fopen(path.constData(), "wb");
            QVERIFY2(file, "cannot make a fixture file");
            std::fclose(file);
        }
    }

    void aHundredThousandEntriesNeverBlockTheWindow()
    {
        ScriptedPlatform platform;
        QTreeView view;
        view.resize(240, 400);
        VersionTree tree(&view, platform, {});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        tree.rebuild(m_root);
        QTRY_VERIFY_WITH_TIMEOUT(!tree.busy(), 20000);
        const QAbstractItemModel& model = *view.model();
        const QModelIndex big = model.index(0, 0, model.index(0, 0));
        QCOMPARE(big.data().toString(), u8("big"));

        QElapsedTimer clock;
        qint64 lastTick = -1;
        qint64 longest = 0;
        int ticks = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        connect(&probe, &QTimer::timeout, &view, [&] {
            const qint64 now = clock.elapsed();
            if (lastTick >= 0)
                longest = qMax(longest, now - lastTick);
            lastTick = now;
            ++ticks;
        });
        clock.start();
        probe.start(16);
        runEvents(100);

        // The pause the click itself causes counts: the test runs on the same thread. The click
        // goes in as the window system gives it (press, release, press), so the view itself
        // makes the double click of it.
        view.scrollTo(big);
        const QPoint at = view.viewport()->mapTo(&view, view.visualRect(big).center());
        QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        if (tree.busy())
            runEvents(&tree, &VersionTree::idle, 60000);
        QVERIFY(!tree.busy());
        const qint64 untilShown = clock.elapsed();
        runEvents(150);  // the expanded level is laid out and painted meanwhile
        probe.stop();
        qInfo("%d entries shown after %lld ms; %d ticks, longest pause between ticks %lld ms",
              kEntries, untilShown, ticks, longest);

        QVERIFY(view.isExpanded(big));
        QCOMPARE(model.rowCount(big), kEntries);
        const auto name = [&](int row) { return model.index(row, 0, big).data().toString(); };
        QCOMPARE(name(0), entryName(0));
        QCOMPARE(name(1), entryName(3));
        QCOMPARE(name(kEntries / 3), entryName(99999));     // the last of 33,334 x names
        QCOMPARE(name(kEntries / 3 + 1), entryName(1));     // then the Y names
        QCOMPARE(name(kEntries - 1), entryName(99998));
        // With KORVANE_SCREENSHOT_DIR set, the tree at the end of the level, for a person to look at.
        const QString shots = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            view.scrollToBottom();
            view.grab().save(QDir(shots).filePath(QStringLiteral("versiontree-large-level.png")));
        }
        QVERIFY2(longest < kLongestPauseMs,
                 qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longest)));
    }
};

QTEST_MAIN(VersionTreeLargeLevelTest)
#include "versiontree_guitest.moc"
