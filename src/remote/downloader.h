// Downloader: the download facility. Runs one HTTP, HTTPS or FTP transfer at a time with
// libcurl on a thread of its own and reports it on the thread that owns the Downloader
// through queued events: 3 = started (value: total length, 0 when unknown), 16 = progress,
// 4 = ended (value: 0 on success, else the reason's code; lastError() says why).
// A transfer that starts on https is never redirected off it.
// A transfer writes to a temporary file beside the target and renames it over the target
// only when it completed, so a failed or cancelled transfer leaves no file behind.
// Destroying the Downloader ends a running transfer.
#pragma once

#include "remote/downloadsettings.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class Downloader : public QObject {
    Q_OBJECT
public:
    enum Event { Started = 3, Ended = 4, Progress = 16 };

    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    // Starts a transfer with `settings` (copied; its handlers are called for this transfer).
    // False, with lastError(), when a transfer is still running or the settings cannot be
    // used: direction other than download, no target, an address that is not http, https
    // or ftp. No event follows a refused start.
    bool start(const DownloadSettings& settings);

    // CA certificates that https transfers trust instead of the system's (a private site, the
    // tests); empty for the system's. Applies from the next start().
    void setCaFile(const QString& path) { m_caFile = path; }

    // Ends the running transfer; it ends with event 4 as failed.
    void abort();

    // True from start() until its end event has been handled.
    bool isRunning() const { return m_running; }
    qint64 bytesDone() const { return m_bytesDone.load(); }
    qint64 totalLength() const { return m_total.load(); }

    // Outcome of the last transfer that ended (or of a refused start).
    bool lastSucceeded() const { return m_lastSucceeded; }
    QString lastError() const { return m_lastError; }

    // Only these addresses are fetched.
    static bool isFetchableAddress(const QString& address);

    struct Job;  // one transfer's state, private to the implementation
    // Called by the transfer thread after each chunk was written to the file.
    void chunkWritten(Job& job);
    bool abortRequested() const { return m_abort.load(); }

signals:
    void transferEvent(int event, qint64 value);

private:
    void run(std::shared_ptr<Job> job);          // on the transfer thread
    void post(int event, qint64 value);          // from the transfer thread
    void finish(bool ok, int code, const QString& reason); // on the owner's thread
    void deliver(int event, qint64 value);       // on the owner's thread

    DownloadSettings m_settings;
    QString m_caFile;
    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_progressPending{false};
    std::atomic<qint64> m_bytesDone{0};
    std::atomic<qint64> m_total{0};
    bool m_running = false;
    bool m_lastSucceeded = false;
    QString m_lastError;
};
