/*
 * Tests JobRunner, which takes a Job made of a lister and a work function. The lister feeds
 * JobItems through JobControl::add, and each item becomes an ItemOutcome on one of job.workers
 * threads. The static run blocks and returns a JobReport; it can also pass ordered batches of
 * outcomes and progress snapshots to callbacks and watch an atomic cancel flag. A JobRunner object
 * does the same work after start() and delivers results and finished by signal on its owner's
 * thread. The tests check listing order despite out-of-order completion, strictly serial work with
 * one worker, outcomes sorted with reasons, lister failure, growing totals, cancelling and
 * destruction while running.
 */
#include "filework/jobrunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <QSemaphore>

using namespace filework;

namespace {

// A lister of `count` items named "0", "1", ... with `bytes` each.
std::function<void(JobControl&)> listOf(int count, qint64 bytes = 0)
{
    // add returns false once the job takes no more items (see the failed lister below), and the
    // lister stops there; each item's name comes back as its outcome's path, and i is read back as
    // item.data by the work functions.
    return [count, bytes](JobControl& control) {
        for (int i = 0; i < count; ++i) {
            if (!control.add(JobItem{QString::number(i), bytes, i}))
                return;
        }
    };
}

QList<qint64> indexesOf(const QList<ItemOutcome>& outcomes)
{
    QList<qint64> out;
    for (const ItemOutcome& o : outcomes)
        out.append(o.index);
    return out;
}

QList<qint64> range(qint64 count)
{
    QList<qint64> out;
    for (qint64 i = 0; i < count; ++i)
        out.append(i);
    return out;
}

} // namespace

// Later items finish first (earlier ones sleep longer), yet every batch, and the report, keeps
// the order the items were listed in.
TEST(JobRunner, SeveralWorkersDeliverInListingOrder)
{
    Job job;
    job.workers = 4;
    job.list = listOf(120);
    job.work = [](const JobItem& item, JobControl&) {
        const int i = item.data.toInt();
        // Neighbours finish out of order: item 113 sleeps (120 - 113) % 7 * 300 = 0 µs, while item
        // 114 sleeps 6 * 300 = 1800 µs.
        QThread::usleep((120 - i) % 7 * 300);
        ItemOutcome o;
        o.value = i * 2;
        return o;
    };
    QList<ItemOutcome> delivered;
    int batches = 0;
    const JobReport report = JobRunner::run(job, [&](const QList<ItemOutcome>& batch) {
        ++batches;
        delivered += batch;
    });
    EXPECT_EQ(indexesOf(delivered), range(120));
    for (const ItemOutcome& o : delivered) {
        EXPECT_EQ(o.path, QString::number(o.index));
        EXPECT_EQ(o.value.toInt(), o.index * 2);
    }
    // Fewer calls than items means at least one batch carried several outcomes.
    EXPECT_LT(batches, 120);  // batched, not one call per item
    EXPECT_EQ(indexesOf(report.done), range(120));
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.itemsListed, 120);
}

TEST(JobRunner, OneWorkerWorksItemsStrictlyOneAfterTheOther)
{
    std::mutex mutex;
    QList<int> started;
    std::atomic<int> running{0}, most{0};
    Job job;
    job.workers = 1;
    job.list = listOf(30);
    job.work = [&](const JobItem& item, JobControl&) {
        // most keeps the peak number of work calls running at once; with one worker it must never
        // pass 1.
        most = std::max(most.load(), ++running);
        {
            std::lock_guard lock(mutex);
            started.append(item.data.toInt());
        }
        QThread::usleep(200);
        --running;
        return ItemOutcome{};
    };
    JobRunner::run(job);
    EXPECT_EQ(most.load(), 1);
    QList<int> expected;
    for (int i = 0; i < 30; ++i)
        expected.append(i);
    // Items start in the order they were listed, not just one at a time.
    EXPECT_EQ(started, expected);
}

TEST(JobRunner, ReportSortsOutcomesWithReasonsAndCountsBytes)
{
    Job job;
    job.workers = 3;
    job.list = listOf(9, 10);
    job.work = [](const JobItem& item, JobControl& control) {
        ItemOutcome o;
        switch (item.data.toInt() % 3) {
        // 4 + 6 = 10 equals the item's listed bytes, so the 90 in the report (9 items × 10,
        // skipped and failed ones included) shows each item's bytes are counted once.
        case 0: control.addBytes(4); control.addBytes(6); break;  // reported on the way
        case 1: o.kind = ItemOutcome::Skipped; o.reason = QStringLiteral("含有零字节"); break;
        // An exception from the work function becomes a failed outcome, with the exception's
        // message as its reason.
        case 2: throw std::runtime_error("disk gone");
        }
        return o;
    };
    JobProgress last;
    // No batch callback, only progress; last keeps the final snapshot, which must show every item
    // and byte done and the listing finished.
    const JobReport report = JobRunner::run(job, {}, [&](const JobProgress& p) { last = p; });
    EXPECT_EQ(indexesOf(report.done), (QList<qint64>{0, 3, 6}));
    EXPECT_EQ(indexesOf(report.skipped), (QList<qint64>{1, 4, 7}));
    EXPECT_EQ(indexesOf(report.failed), (QList<qint64>{2, 5, 8}));
    EXPECT_EQ(report.skipped.first().reason, QStringLiteral("含有零字节"));
    EXPECT_EQ(report.failed.first().reason, QStringLiteral("disk gone"));
    EXPECT_FALSE(report.ok());
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(report.bytesDone, 90);  // bytes added on the way are not counted twice
    EXPECT_EQ(last.itemsDone, 9);
    EXPECT_EQ(last.itemsTotal, 9);
    EXPECT_EQ(last.bytesDone, 90);
    EXPECT_EQ(last.bytesTotal, 90);
    EXPECT_TRUE(last.listingDone);
}

TEST(JobRunner, ListerFailureFailsTheWholeJob)
{
    Job job;
    job.list = [](JobControl& control) {
        control.add(JobItem{QStringLiteral("a")});
        // After fail, the report carries this message as its error, and further adds are refused.
        control.fail(QStringLiteral("找不到文件夹"));
        EXPECT_FALSE(control.add(JobItem{QStringLiteral("b")}));
    };
    job.work = [](const JobItem&, JobControl&) { return ItemOutcome{}; };
    const JobReport report = JobRunner::run(job);
    EXPECT_EQ(report.error, QStringLiteral("找不到文件夹"));
    EXPECT_FALSE(report.ok());
    // Item "a" may or may not have been worked before the failure, hence at most one done.
    EXPECT_LE(report.done.size(), 1);
}

// While the lister is still finding items the total grows; progress says so until it is done.
TEST(JobRunner, TotalGrowsWhileListing)
{
    // Qt's semaphore: the standard one's waits are emulated by MinGW, and one run under Wine
    // never woke.
    QSemaphore moreListing;
    Job job;
    job.list = [&](JobControl& control) {
        for (int i = 0; i < 3; ++i)
            control.add(JobItem{QString::number(i), 100});
        // The lister waits here until the progress callback sees all three items done while
        // listing is still open, which guarantees a snapshot with a total of 3; without that
        // release it would wait forever.
        moreListing.acquire();
        for (int i = 3; i < 5; ++i)
            control.add(JobItem{QString::number(i), 100});
    };
    job.work = [](const JobItem&, JobControl&) { return ItemOutcome{}; };
    QList<JobProgress> seen;
    const JobReport report = JobRunner::run(job, {}, [&](const JobProgress& p) {
        seen.append(p);
        if (p.itemsDone == 3 && !p.listingDone)
            moreListing.release();
    });
    ASSERT_FALSE(seen.isEmpty());
    const auto partial = std::find_if(seen.begin(), seen.end(),
                                      [](const JobProgress& p) { return p.itemsTotal == 3; });
    ASSERT_NE(partial, seen.end());
    EXPECT_FALSE(partial->listingDone);
    EXPECT_EQ(partial->bytesTotal, 300);
    EXPECT_EQ(seen.last().itemsTotal, 5);
    EXPECT_EQ(seen.last().bytesTotal, 500);
    EXPECT_TRUE(seen.last().listingDone);
    // Totals may only grow from one snapshot to the next.
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].itemsTotal, seen[i - 1].itemsTotal);
    EXPECT_EQ(report.done.size(), 5);
}

TEST(JobRunner, CancelMidRunStopsStartingItemsAndFinishesStartedOnes)
{
    std::atomic<bool> cancel{false};
    std::atomic<int> startedAfterCancel{0}, finished{0};
    Job job;
    job.workers = 2;
    job.list = listOf(100000);
    job.work = [&](const JobItem& item, JobControl& control) {
        if (cancel)
            ++startedAfterCancel;
        // Item 20 raises the flag that run watches (its fourth argument).
        if (item.data.toInt() == 20)
            cancel = true;
        // A long item checks between its pieces and gives up; it is still reported.
        for (int piece = 0; piece < 5 && !control.cancelled(); ++piece)
            QThread::usleep(100);
        ++finished;
        ItemOutcome o;
        if (control.cancelled()) {
            o.kind = ItemOutcome::Skipped;
            o.reason = QStringLiteral("已取消");
        }
        return o;
    };
    QList<ItemOutcome> delivered;
    const JobReport report = JobRunner::run(
        job, [&](const QList<ItemOutcome>& b) { delivered += b; }, {}, &cancel);
    EXPECT_TRUE(report.cancelled);
    EXPECT_FALSE(report.ok());
    // Once the flag is up, at most the item the other worker was taking may still start.
    EXPECT_LE(startedAfterCancel.load(), 1);  // only the other worker's item in flight
    EXPECT_EQ(delivered.size(), finished.load());  // every started item reported, none lost
    // Delivered indexes run 0, 1, 2, ... with no gap, so cancelling drops no item that was
    // started.
    EXPECT_EQ(indexesOf(delivered), range(delivered.size()));
    EXPECT_LT(delivered.size(), 100);
}

// The runner on the UI thread: batches and the report arrive by signal, and cancel() works
// from a slot.
TEST(JobRunner, SignalsOnTheOwnersThreadAndCancelFromASlot)
{
    JobRunner runner;
    Job job;
    job.workers = 2;
    job.list = listOf(1000000);
    job.work = [](const JobItem&, JobControl&) {
        QThread::usleep(50);
        return ItemOutcome{};
    };
    QList<qint64> indexes;
    const QThread* uiThread = QThread::currentThread();
    bool onUiThread = true;
    const QMetaObject::Connection cancelling =
        QObject::connect(&runner, &JobRunner::results, [&](const QList<ItemOutcome>& batch) {
        // Every batch must reach the slot on the thread that owns the runner.
        onUiThread = onUiThread && QThread::currentThread() == uiThread;
        indexes += indexesOf(batch);
        if (indexes.size() >= 50)
            runner.cancel();
    });
    QSignalSpy finished(&runner, &JobRunner::finished);
    ASSERT_TRUE(runner.start(job));
    EXPECT_TRUE(runner.isRunning());
    // A runner already running refuses a second job.
    EXPECT_FALSE(runner.start(job));
    // QSignalSpy::wait runs the event loop, which is what lets the queued results and finished
    // signals arrive; it gives up after 20 s.
    ASSERT_TRUE(finished.wait(20000));
    const JobReport report = finished.first().first().value<JobReport>();
    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(onUiThread);
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(indexes, range(indexes.size()));
    // Every item the report counts as done was delivered in some batch before finished.
    EXPECT_EQ(report.done.size(), indexes.size());
    EXPECT_LT(indexes.size(), 100000);

    // A finished runner takes the next job.
    QObject::disconnect(cancelling);
    Job small;
    small.list = listOf(3);
    small.work = [](const JobItem&, JobControl&) { return ItemOutcome{}; };
    ASSERT_TRUE(runner.start(small));
    ASSERT_TRUE(finished.wait(20000));
    // The spy now holds two finished signals; last() is the second job's.
    EXPECT_EQ(finished.last().first().value<JobReport>().done.size(), 3);
}

TEST(JobRunner, DestroyingARunningRunnerCancelsAndWaits)
{
    std::atomic<int> running{0};
    {
        JobRunner runner;
        Job job;
        job.list = listOf(1000000);
        job.work = [&](const JobItem&, JobControl&) {
            ++running;
            QThread::usleep(100);
            --running;
            return ItemOutcome{};
        };
        runner.start(job);
        // The pause lets workers get well into the million items before the runner goes out of
        // scope.
        QThread::msleep(20);
    }
    // Zero running calls means the destructor returned only after every work call in flight had
    // ended.
    EXPECT_EQ(running.load(), 0);
}
