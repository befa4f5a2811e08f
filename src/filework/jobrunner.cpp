/*
 * Runs a Job on one lister thread and a pool of workers, and delivers the outcomes in listing
 * order. The lister feeds a bounded queue through add(). Workers take items from the front, run
 * the work function and file each outcome in a map keyed by listing index. The owner is poked
 * through the wake callback and calls drain(), which releases the unbroken run of outcomes from
 * the next undelivered index; once everything has stopped, drain() joins the threads and builds
 * the report. JobRunner drains at most once per flush interval on its own thread, while run()
 * drains in a blocking loop.
 */
#include "filework/jobrunner.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace filework {
namespace {

// A lister far ahead of the workers waits here, so listing a huge tree never holds all of
// it in memory at once.
constexpr qsizetype kMaxQueued = 8192;
// The UI hears from a job at most this often (milliseconds), however fast items finish.
constexpr int kFlushInterval = 40;

// The listing index travels with the item, so the item's outcome can be put back in order.
struct Queued {
    qint64 index;
    JobItem item;
};

// One job's threads and the state they share. The owner (a JobRunner or run()) collects what
// is ready with drain(); `wake` is called from any thread when there is something to collect.
class Engine : public JobControl {
public:
    Engine(Job job, const std::atomic<bool>* externalCancel, std::function<void()> wake)
        : m_job(std::move(job)), m_external(externalCancel), m_wake(std::move(wake))
    {
        m_clock.start();
    }

    ~Engine() override
    {
        // Cancelling first wakes any thread blocked in add() or waiting for an item, so join()
        // cannot hang.
        cancel();
        join();
    }

    void start()
    {
        // A count of 0 or below means one worker per core, and at least one worker is always
        // started.
        int workers = m_job.workers > 0 ? m_job.workers : QThread::idealThreadCount();
        workers = std::max(workers, 1);
        // The lock is held while threads are created, so no worker can reach m_workersAlive before
        // it is set.
        std::lock_guard lock(m_mutex);
        m_workersAlive = workers;
        m_threads.emplace_back([this] { listerMain(); });
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { workerMain(); });
    }

    void cancel()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancel = true;
            // Items not yet started are dropped here; items already running are left to their work
            // function.
            m_queue.clear();
        }
        m_itemReady.notify_all();
        m_roomFree.notify_all();
    }

    void join()
    {
        for (std::thread& t : m_threads) {
            if (t.joinable())
                t.join();
        }
        // Once the list is emptied, a second call (drain() followed by the destructor) does
        // nothing.
        m_threads.clear();
    }

    // What the owner hands on: outcomes now in order, the progress, and whether the job is over
    // (then `report` is filled and the threads are joined).
    struct Drained {
        QList<ItemOutcome> batch;
        JobProgress progress;
        bool progressChanged = false;
        bool finished = false;
        JobReport report;
    };

    // Takes the lock once to release ordered outcomes, snapshot the progress and decide whether
    // the job is over; joining and the report come after the lock is dropped, because exiting
    // threads may still need it.
    Drained drain()
    {
        Drained out;
        bool over = false;
        {
            std::lock_guard lock(m_mutex);
            // Example: with outcomes 0, 1 and 3 ready and m_nextDelivered at 0, the batch holds 0
            // and 1, and 3 waits for 2.
            while (!m_ready.empty() && m_ready.begin()->first == m_nextDelivered) {
                ItemOutcome& outcome = m_ready.begin()->second;
                out.batch.append(outcome);
                switch (outcome.kind) {
                case ItemOutcome::Done: m_report.done.append(std::move(outcome)); break;
                case ItemOutcome::Skipped: m_report.skipped.append(std::move(outcome)); break;
                case ItemOutcome::Failed: m_report.failed.append(std::move(outcome)); break;
                }
                m_ready.erase(m_ready.begin());
                ++m_nextDelivered;
            }
            m_progress.bytesDone = m_bytesDone.load();
            // A non-empty batch counts as a change, since itemsDone moved when those outcomes were
            // filed.
            out.progressChanged = m_progressChanged || !out.batch.isEmpty();
            m_progressChanged = false;
            out.progress = m_progress;
            // Over only when nothing more can arrive: the lister returned, every worker exited and
            // every outcome was handed on.
            over = m_listerDone && m_workersAlive == 0 && m_ready.empty();
        }
        // m_finished makes the report be produced once; later drains come back unfinished.
        if (over && !m_finished) {
            m_finished = true;
            join();
            out.finished = true;
            out.report = std::move(m_report);
            out.report.cancelled = isCancelled();
            out.report.error = m_error;
            out.report.itemsListed = m_progress.itemsTotal;
            out.report.bytesDone = m_bytesDone.load();
            out.report.elapsedMs = m_clock.elapsed();
        }
        return out;
    }

    // JobControl, as the lister sees it.
    bool cancelled() const override { return isCancelled(); }

    bool add(JobItem item) override
    {
        {
            std::unique_lock lock(m_mutex);
            // Blocks while kMaxQueued items wait. Once the job is cancelled or failed, it returns
            // false without queuing, which tells the lister to stop.
            m_roomFree.wait(lock, [&] { return stopped() || qsizetype(m_queue.size()) < kMaxQueued; });
            if (stopped())
                return false;
            m_progress.itemsTotal += 1;
            m_progress.bytesTotal += item.bytes;
            m_progressChanged = true;
            // Indices are handed out under the lock in call order, so listing order is 0, 1, 2, …
            // with no gaps.
            m_queue.push_back(Queued{m_nextListed++, std::move(item)});
        }
        m_itemReady.notify_one();
        m_wake();
        return true;
    }

    void addBytes(qint64 bytes) override
    {
        // The atomic counter needs no lock; only the change flag does.
        m_bytesDone += bytes;
        {
            std::lock_guard lock(m_mutex);
            m_progressChanged = true;
        }
        m_wake();
    }

    void fail(const QString& error) override
    {
        {
            std::lock_guard lock(m_mutex);
            // The first error wins. Clearing the queue and waking everyone makes add() return
            // false and idle workers exit, while running items still finish.
            if (m_error.isEmpty())
                m_error = error.isEmpty() ? QStringLiteral("未知错误") : error;
            m_queue.clear();
        }
        m_itemReady.notify_all();
        m_roomFree.notify_all();
        m_wake();
    }

private:
    // The control a work function gets: it counts the bytes of its own item, so the item's
    // final figure replaces what it reported on the way instead of adding to it.
    class ItemControl : public JobControl {
    public:
        explicit ItemControl(Engine& engine) : m_engine(engine) {}
        bool cancelled() const override { return m_engine.isCancelled(); }
        bool add(JobItem) override { return false; }
        void addBytes(qint64 bytes) override
        {
            // Example: an item reports 60 bytes here; workerMain later adds only the difference
            // between its final figure and these 60.
            m_added += bytes;
            m_engine.addBytes(bytes);
        }
        void fail(const QString& error) override { m_engine.fail(error); }
        qint64 added() const { return m_added; }

    private:
        Engine& m_engine;
        qint64 m_added = 0;
    };

    bool isCancelled() const
    {
        // The external flag is read directly, so a flag set from outside stops new work even
        // before anyone calls cancel().
        return m_cancel.load() || (m_external && m_external->load());
    }
    // Under the lock: no more items are to be listed or started.
    bool stopped() const { return isCancelled() || !m_error.isEmpty(); }

    // Exceptions from the list function become a job failure. In every case the lister is then
    // marked done, so an empty queue tells the workers the job has ended.
    void listerMain()
    {
        try {
            if (m_job.list)
                m_job.list(*this);
        } catch (const std::exception& e) {
            fail(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            fail(QString());
        }
        {
            std::lock_guard lock(m_mutex);
            m_listerDone = true;
            m_progress.listingDone = true;
            m_progressChanged = true;
        }
        m_itemReady.notify_all();
        m_wake();
    }

    void workerMain()
    {
        for (;;) {
            Queued next;
            {
                std::unique_lock lock(m_mutex);
                m_itemReady.wait(lock, [&] {
                    // Waking on m_listerDone lets workers leave when the last item has already
                    // been taken.
                    return stopped() || !m_queue.empty() || m_listerDone;
                });
                if (stopped() || m_queue.empty()) {
                    // The last worker to exit wakes the owner, so drain() can see the job is over.
                    if (--m_workersAlive == 0) {
                        lock.unlock();
                        m_wake();
                    }
                    return;
                }
                next = std::move(m_queue.front());
                m_queue.pop_front();
                m_progress.current = next.item.path;
                m_progressChanged = true;
            }
            // One slot left the queue, so a lister blocked in add() may go on.
            m_roomFree.notify_one();
            ItemControl control(*this);
            ItemOutcome outcome = runOne(next.item, control);
            outcome.index = next.index;
            if (outcome.path.isEmpty())
                outcome.path = next.item.path;
            // Example for a 100-byte item: if the work reported 60 and returned 0, the outcome
            // says 60 and nothing more is added; if it reported nothing, it takes the listed 100
            // and adds all 100; if it returned 100 after reporting 60, 40 more are added.
            if (outcome.bytes == 0)
                outcome.bytes = control.added() > 0 ? control.added() : next.item.bytes;
            m_bytesDone += outcome.bytes - control.added();
            {
                std::lock_guard lock(m_mutex);
                m_progress.itemsDone += 1;
                // Items leave the queue in index order and each started one files an outcome, so
                // the map never has a gap below a filed index.
                m_ready.emplace(next.index, std::move(outcome));
            }
            m_wake();
        }
    }

    // A work function that throws yields a Failed outcome with the exception's text; with no work
    // function, each item is Done.
    ItemOutcome runOne(const JobItem& item, JobControl& control)
    {
        ItemOutcome failed;
        failed.kind = ItemOutcome::Failed;
        try {
            if (m_job.work)
                return m_job.work(item, control);
            return ItemOutcome{};
        } catch (const std::exception& e) {
            failed.reason = QString::fromLocal8Bit(e.what());
        } catch (...) {
            failed.reason = QStringLiteral("未知错误");
        }
        return failed;
    }

    Job m_job;
    const std::atomic<bool>* m_external;
    std::function<void()> m_wake;
    QElapsedTimer m_clock;
    std::vector<std::thread> m_threads;

    std::mutex m_mutex;
    std::condition_variable m_itemReady;
    std::condition_variable m_roomFree;
    std::atomic<bool> m_cancel{false};
    std::atomic<qint64> m_bytesDone{0};
    std::deque<Queued> m_queue;
    std::map<qint64, ItemOutcome> m_ready;
    qint64 m_nextListed = 0;
    qint64 m_nextDelivered = 0;
    int m_workersAlive = 0;
    bool m_listerDone = false;
    bool m_progressChanged = false;
    bool m_finished = false;
    QString m_error;
    JobProgress m_progress;
    JobReport m_report;
};

} // namespace

struct JobRunner::State {
    std::unique_ptr<Engine> engine;
    // flushQueued keeps at most one flush pending; sinceFlush measures the gap since the last
    // flush.
    std::atomic<bool> flushQueued{false};
    QElapsedTimer sinceFlush;
};

JobRunner::JobRunner(QObject* parent) : QObject(parent), m_state(std::make_shared<State>())
{
    // Registered so these types can travel through queued signal connections.
    qRegisterMetaType<filework::JobProgress>();
    qRegisterMetaType<filework::JobReport>();
    qRegisterMetaType<QList<filework::ItemOutcome>>();
}

JobRunner::~JobRunner()
{
    // The engine's destructor cancels and joins; a wake already queued finds no runner.
    m_state->engine.reset();
}

bool JobRunner::start(Job job)
{
    // The engine is reset only by the flush that delivers finished, so a new job can start only
    // after that signal.
    if (m_state->engine)
        return false;
    State* state = m_state.get();
    QPointer<JobRunner> self(this);
    // Called on any thread: asks the runner's thread for one flush, no sooner than the
    // interval after the last, so a job of many small items gives few, larger batches.
    auto wake = [state, self] {
        // Only the first wake after a flush posts anything; later wakes, from any thread, find the
        // flag set and return.
        if (state->flushQueued.exchange(true))
            return;
        QMetaObject::invokeMethod(self.data(), [self, state] {
            if (!self)
                return;
            // Example: woken 15 ms after the last flush, the timer waits 25 ms; before the first
            // flush, sinceFlush is invalid and the wait is 0.
            const qint64 wait = state->sinceFlush.isValid()
                ? std::max<qint64>(0, kFlushInterval - state->sinceFlush.elapsed())
                : 0;
            QTimer::singleShot(int(wait), self.data(), [self, state] {
                if (!self || !state->engine)
                    return;
                // Cleared before draining, so a wake that arrives during the drain schedules
                // another flush instead of being lost.
                state->flushQueued = false;
                state->sinceFlush.start();
                Engine::Drained d = state->engine->drain();
                if (!d.batch.isEmpty())
                    emit self->results(d.batch);
                if (d.progressChanged)
                    emit self->progress(d.progress);
                if (d.finished) {
                    // Reset before finished is emitted, so a slot may start a new job from inside
                    // the signal.
                    state->engine.reset();
                    emit self->finished(d.report);
                }
            });
        }, Qt::QueuedConnection);
    };
    m_state->flushQueued = false;
    m_state->sinceFlush.invalidate();
    m_state->engine = std::make_unique<Engine>(std::move(job), nullptr, wake);
    m_state->engine->start();
    return true;
}

void JobRunner::cancel()
{
    if (m_state->engine)
        m_state->engine->cancel();
}

bool JobRunner::isRunning() const
{
    return m_state->engine != nullptr;
}

JobReport JobRunner::run(Job job, const std::function<void(const QList<ItemOutcome>&)>& onBatch,
                         const std::function<void(const JobProgress&)>& onProgress,
                         const std::atomic<bool>* cancelFlag)
{
    std::mutex mutex;
    std::condition_variable woken;
    bool pending = false;
    // Without an event loop, wake only sets pending and notifies; the loop below does the draining
    // on the caller's thread.
    auto wake = [&] {
        {
            std::lock_guard lock(mutex);
            pending = true;
        }
        woken.notify_one();
    };
    Engine engine(std::move(job), cancelFlag, wake);
    engine.start();
    for (;;) {
        {
            std::unique_lock lock(mutex);
            // A cancel flag set from outside wakes nobody, so it is looked at now and then.
            woken.wait_for(lock, std::chrono::milliseconds(kFlushInterval), [&] { return pending; });
            pending = false;
        }
        if (cancelFlag && cancelFlag->load())
            engine.cancel();
        Engine::Drained d = engine.drain();
        if (onBatch && !d.batch.isEmpty())
            onBatch(d.batch);
        if (onProgress && d.progressChanged)
            onProgress(d.progress);
        if (d.finished)
            return d.report;
    }
}

} // namespace filework

#include "moc_jobrunner.cpp"
