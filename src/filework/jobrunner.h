// Long file work (copying a server, extracting an archive, searching thousands of files) runs
// here: items are listed on a worker thread, worked on a thread pool, and their outcomes reach
// the UI thread in batches, in the order the items were listed, followed by one final report.
// The work can be cancelled at any time; an item that has started is finished or undone by the
// work function itself, never left half done.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

namespace filework {

// One piece of work, as the lister hands it over.
struct JobItem {
    QString path;        // what the item is (usually a native path); shown in progress and reports
    qint64 bytes = 0;    // its share of the byte total (0 when unknown)
    QVariant data;       // anything else the work function needs
};

// What happened to one item.
struct ItemOutcome {
    enum Kind { Done, Skipped, Failed };
    Kind kind = Done;
    QString path;        // the item's path (filled in by the runner when left empty)
    QString reason;      // why it was skipped or failed, in the user's language
    QVariant value;      // a work-specific result (a match flag, a written path, ...)
    qint64 bytes = 0;    // bytes this item accounted for (counted into the progress)
    qint64 index = -1;   // the item's position in listing order (set by the runner)
};

struct JobProgress {
    qint64 itemsDone = 0;
    qint64 itemsTotal = 0;    // grows while the lister is still running
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    bool listingDone = false; // totals are final once true
    QString current;          // the item most recently started
};

struct JobReport {
    QList<ItemOutcome> done, skipped, failed;   // each in listing order
    bool cancelled = false;
    QString error;            // a failure of the whole job (the lister could not start, ...)
    qint64 itemsListed = 0;
    qint64 bytesDone = 0;
    qint64 elapsedMs = 0;
    bool ok() const { return failed.isEmpty() && !cancelled && error.isEmpty(); }
};

// Handed to the lister and the work function; safe to use from any thread.
class JobControl {
public:
    virtual ~JobControl() = default;
    virtual bool cancelled() const = 0;
    // Lister only: hands over the next item. Returns false once the job is cancelled.
    virtual bool add(JobItem item) = 0;
    // Work function: bytes done so far inside a long item (a big file), for a smooth progress.
    virtual void addBytes(qint64 bytes) = 0;
    // Lister only: the whole job fails with this text (reported in JobReport::error).
    virtual void fail(const QString& error) = 0;
};

struct Job {
    // Runs on one worker thread and calls control.add() for each item in its order.
    std::function<void(JobControl& control)> list;
    // Runs on the pool, for each item; must check control.cancelled() between pieces of a long
    // item and undo its partial result when it gives up.
    std::function<ItemOutcome(const JobItem& item, JobControl& control)> work;
    // How many items may be worked at once: 0 = one per core, 1 = strictly one after the other
    // in listing order (for work whose items depend on earlier ones).
    int workers = 0;
};

// Owns at most one running job. Signals arrive on the thread the runner lives on.
class JobRunner : public QObject {
    Q_OBJECT
public:
    explicit JobRunner(QObject* parent = nullptr);
    ~JobRunner() override;  // cancels a running job and waits for it

    // Starts `job`; false (and nothing started) while another job runs.
    bool start(Job job);
    void cancel();
    bool isRunning() const;

    // Runs `job` to the end on the pool and returns its report, without an event loop
    // (the command line and tests). `onBatch` and `onProgress`, when given, are called on
    // the calling thread, in order.
    static JobReport run(Job job,
                         const std::function<void(const QList<ItemOutcome>&)>& onBatch = {},
                         const std::function<void(const JobProgress&)>& onProgress = {},
                         const std::atomic<bool>* cancelFlag = nullptr);

signals:
    void progress(const filework::JobProgress& progress);
    // Outcomes in listing order, a batch at a time (never one signal per item on a big job).
    void results(const QList<filework::ItemOutcome>& batch);
    void finished(const filework::JobReport& report);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace filework

Q_DECLARE_METATYPE(filework::JobProgress)
Q_DECLARE_METATYPE(filework::JobReport)
