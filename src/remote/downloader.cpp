/*
 * Runs a Downloader transfer. start() checks the settings and copies them into a shared Job, then
 * a std::thread runs libcurl into a temporary part file, and the curl callbacks report through
 * chunkWritten and abortRequested. The transfer thread never calls the handlers itself: post() and
 * the end lambda queue deliver() and finish() onto the owner's thread, where the signal and the
 * handlers run. The two threads share the Job and the atomics m_abort, m_progressPending,
 * m_bytesDone and m_total. finish() joins the thread before clearing m_running, so a new start()
 * is accepted only after the end event.
 */
#include "remote/downloader.h"

#include "common/atomicfile.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <mutex>

namespace {

// Progress events closer together than this are merged: the window cannot show more.
constexpr auto kProgressInterval = std::chrono::milliseconds(30);
constexpr long kMaxRedirects = 10;
constexpr long kBufferSize = 256 * 1024;

// The transfer library is set up once, on the thread that makes the first Downloader, before any
// transfer thread runs.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString tr8(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

// Holds everything the transfer thread needs, copied out of the settings in start(), so the thread
// reads none of the Downloader's non-atomic members. The second group is written only by the
// transfer thread and its callbacks.
struct Downloader::Job {
    QByteArray url;
    QByteArray caFile;    // empty: the system's CAs
    bool https = false;
    bool http = false;
    bool ftp = false;
    bool ftpBinary = true;
    bool ftpLogin = false;
    QByteArray user;
    QByteArray password;
    long connectTimeoutMs = 20000;
    long stallSeconds = 20;
    QString target;       // native path of the finished file

    // Transfer-thread state.
    QFile* file = nullptr;
    CURL* curl = nullptr;
    bool started = false;
    bool writeFailed = false;
    // Starts at -1 so that even a final count of 0 differs from it and gets a progress event after
    // the transfer.
    qint64 lastPosted = -1;
    std::chrono::steady_clock::time_point lastPostTime{};
    Downloader* owner = nullptr;
};

Downloader::Downloader(QObject* parent) : QObject(parent)
{
    initCurlOnce();
    // The part file is made private while it is written; the finished file must not stay so.
    // The usual mode is read once, from the first Downloader's thread.
    atomicfile::PrepareUsualMode();
}

Downloader::~Downloader()
{
    // With m_abort set, the next curl callback returns failure, so curl_easy_perform returns and
    // the join below can finish.
    m_abort = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool Downloader::isFetchableAddress(const QString& address)
{
    // An address without a host, such as a bare file path, is refused whatever its scheme.
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("ftp");
}

bool Downloader::start(const DownloadSettings& settings)
{
    // A refused start emits nothing and leaves the running transfer untouched.
    if (m_running) {
        m_lastSucceeded = false;
        m_lastError = tr8("已有下载正在进行");
        return false;
    }
    if (m_thread.joinable())
        m_thread.join();

    auto refuse = [this](const QString& why) {
        m_lastSucceeded = false;
        m_lastError = why;
        return false;
    };
    if (settings.direction != DownloadSettings::kDownload)
        return refuse(tr8("只支持下载"));
    if (settings.targetPath.isEmpty())
        return refuse(tr8("没有保存路径"));
    if (!isFetchableAddress(settings.sourceAddress))
        return refuse(tr8("只能下载 http、https 或 ftp 地址：") + settings.sourceAddress);

    auto job = std::make_shared<Job>();
    const QUrl url(settings.sourceAddress.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    job->url = url.toEncoded();
    // Every fetchable scheme other than ftp is http or https, so `http` covers both, and `https`
    // alone narrows the redirect protocols later.
    job->http = scheme != QLatin1String("ftp");
    job->https = scheme == QLatin1String("https");
    job->caFile = QFile::encodeName(m_caFile);
    job->ftp = !job->http;
    job->ftpBinary = settings.ftpBinaryFor(url.fileName());
    // Credentials written into the address itself win over the anonymous log-in.
    job->ftpLogin = job->ftp && url.userName().isEmpty();
    job->user = settings.ftpUser.toUtf8();
    job->password = settings.ftpPassword.toUtf8();
    job->connectTimeoutMs = qMax(1, settings.connectTimeoutMs);
    // Takes the larger of the send and receive timeouts, in whole seconds and at least one. For
    // example, 1500 and 45000 ms give 45 s, while 500 and 800 ms give 0, which is raised to 1.
    job->stallSeconds = qMax(1, qMax(settings.sendTimeoutMs, settings.receiveTimeoutMs) / 1000);
    job->target = paths::resolveExistingPrefix(paths::native(settings.targetPath));
    job->owner = this;

    // The copy is read only by deliver and finish, on the owner's thread.
    m_settings = settings;
    m_abort = false;
    m_progressPending = false;
    m_bytesDone = 0;
    m_total = 0;
    // Set before the thread exists and cleared only in finish(), so isRunning() stays true until
    // the end event has been handled.
    m_running = true;
    m_lastError.clear();
    // The lambda's copy of the shared_ptr keeps the Job alive for the whole run. The captured
    // `this` stays valid because the destructor joins the thread.
    m_thread = std::thread([this, job] { run(job); });
    return true;
}

void Downloader::abort()
{
    if (m_running)
        m_abort = true;
}

void Downloader::post(int event, qint64 value)
{
    // The functor runs in the event loop of the thread that owns this object, not on the transfer
    // thread.
    QMetaObject::invokeMethod(this, [this, event, value] { deliver(event, value); },
                              Qt::QueuedConnection);
}

void Downloader::deliver(int event, qint64 value)
{
    // Clearing the flag while the progress event is handled lets the transfer thread queue the
    // next one.
    if (event == Progress)
        m_progressPending = false;
    emit transferEvent(event, value);
    if (m_settings.eventHandler)
        m_settings.eventHandler(event, value);
}

void Downloader::finish(bool ok, int code, const QString& reason)
{
    // run() queues this call as its last step, so the join waits at most for run() to return.
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    m_lastSucceeded = ok;
    m_lastError = ok ? QString() : reason;
    if (!ok && m_settings.messageHandler)
        m_settings.messageHandler(reason);
    // A failure never carries 0: a code of 0 becomes -1. For example, HTTP 404 gives 404.
    deliver(Ended, ok ? 0 : (code == 0 ? -1 : code));
}

namespace {

// Returning anything other than size*count makes libcurl stop with CURLE_WRITE_ERROR. This happens
// on an abort and on a short write; a short write is flagged so run() can name the file.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* job = static_cast<Downloader::Job*>(user);
    if (job->owner->abortRequested())
        return 0;
    const qint64 n = static_cast<qint64>(size * count);
    if (job->file->write(data, n) != n) {
        job->writeFailed = true;
        return 0;
    }
    job->owner->chunkWritten(*job);
    return size * count;
}

// Enabled by CURLOPT_NOPROGRESS 0, libcurl calls this even while no data flows, so an abort also
// works during a stalled connect or wait; a nonzero return stops the transfer.
int transferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* job = static_cast<Downloader::Job*>(user);
    return job->owner->abortRequested() ? 1 : 0;
}

// The reason of a failed transfer, as libcurl words it.
QString curlReason(CURLcode rc, const char* errorBuffer)
{
    // Text that libcurl left in the error buffer is more specific than the generic message for the
    // code.
    if (errorBuffer && *errorBuffer)
        return QString::fromUtf8(errorBuffer);
    return QString::fromUtf8(curl_easy_strerror(rc));
}

} // namespace

void Downloader::chunkWritten(Job& job)
{
    // The part file is only appended to, so its position is the number of bytes written so far.
    const qint64 done = job.file->pos();
    m_bytesDone.store(done);
    if (!job.started) {
        job.started = true;
        // The length is -1 when the server sent none, and it is stored as 0, meaning unknown.
        // Started is posted once, with the first chunk.
        curl_off_t length = -1;
        curl_easy_getinfo(job.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        m_total.store(length > 0 ? static_cast<qint64>(length) : 0);
        post(Started, m_total.load());
    }
    const auto now = std::chrono::steady_clock::now();
    // Chunks arriving within 30 ms of the last posted event send nothing, but bytesDone() already
    // sees the new count.
    if (now - job.lastPostTime < kProgressInterval)
        return;
    // At most one progress event waits in the queue; the window reads the bytes done itself.
    if (m_progressPending.exchange(true))
        return;
    job.lastPostTime = now;
    job.lastPosted = done;
    post(Progress, done);
}

void Downloader::run(std::shared_ptr<Job> job)
{
    // Ending is queued so that finish() runs on the owner's thread, where it joins this one.
    auto end = [this](bool ok, int code, const QString& reason) {
        QMetaObject::invokeMethod(this, [this, ok, code, reason] { finish(ok, code, reason); },
                                  Qt::QueuedConnection);
    };

    const QFileInfo target(job->target);
    // The part file sits in the target's folder so the final rename stays on one file system. The
    // dot and the XXXXXX pattern give a unique name such as ".Monster.DB.a1B2c3.part".
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX.part"));
    if (!part.open()) {
        // A nonzero curl code is passed although curl never ran, so the Ended value still marks a
        // failure.
        end(false, CURLE_WRITE_ERROR, tr8("无法写入文件：") + job->target);
        return;
    }
    job->file = &part;

    CURL* curl = curl_easy_init();
    if (!curl) {
        end(false, CURLE_FAILED_INIT, curlReason(CURLE_FAILED_INIT, nullptr));
        return;
    }
    job->curl = curl;
    // libcurl writes into this buffer during the transfer, and curlReason reads it after perform.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, job->url.constData());
    // Only these three protocols are allowed, whatever the address or a redirect names.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // A redirect from https to http or ftp would hand the rest of the fetch to anyone on the way.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, job->https ? "https" : "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // HTTP responses of 400 and above make perform fail, so their body is not kept as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job->caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, job->caFile.constData());
    // The transfer runs on a worker thread, so libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job->connectTimeoutMs);
    // Sending a request and waiting for data: a transfer that moves nothing for that long ends.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, job->stallSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, job->stallSeconds);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, job.get());
    if (job->ftp) {
        // Text mode is used on FTP only when ftpBinaryFor returned false for the file's name.
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, job->ftpBinary ? 0L : 1L);
        if (job->ftpLogin) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, job->user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, job->password.constData());
        }
    }

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // The status is read before cleanup, while the handle still exists; it is used only for http
    // and https.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    job->curl = nullptr;

    bool ok = rc == CURLE_OK;
    int code = static_cast<int>(rc);
    QString reason;
    if (!ok) {
        // The abort check comes first because an abort inside writeBody also shows up as a write
        // error.
        if (m_abort)
            reason = tr8("下载已取消");
        else if (job->writeFailed)
            reason = tr8("无法写入文件：") + job->target;
        else
            reason = curlReason(rc, errorBuffer);
    } else if (job->http && (status < 200 || status > 299)) {
        // Only non-2xx statuses under 400 reach this point, since CURLOPT_FAILONERROR already
        // failed the others; the status itself becomes the Ended value.
        ok = false;
        code = static_cast<int>(status);
        reason = QStringLiteral("HTTP %1").arg(status);
    }
    // flush pushes Qt's buffered bytes to disk before the size is read and the file renamed, so a
    // full disk can first show up here.
    if (ok && !part.flush()) {
        ok = false;
        code = CURLE_WRITE_ERROR;
        reason = tr8("无法写入文件：") + job->target;
    }
    if (ok) {
        const qint64 done = part.size();
        m_bytesDone.store(done);
        // A successful empty body wrote no chunk, so Started is posted here with an unknown
        // length, ahead of the final progress.
        if (!job->started)
            post(Started, 0);
        // The final count is posted unless it equals the last one sent or a progress event is
        // still waiting in the queue.
        if (done != job->lastPosted && !m_progressPending.exchange(true))
            post(Progress, done);
        atomicfile::GiveUsualMode(part.handle());
        part.close();
        std::error_code ec;
        // The part file takes the target's name in one step, replacing any existing file there.
        std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                                std::filesystem::path(job->target.toStdU16String()), ec);
        if (ec) {
            ok = false;
            code = CURLE_WRITE_ERROR;
            reason = tr8("无法写入文件：") + job->target;
        } else {
            // Auto-removal is turned off only after a successful rename; in every other case
            // QTemporaryFile deletes the part file.
            part.setAutoRemove(false);
        }
    }
    // Clears the pointer to `part`, which is destroyed when run returns, while the Job itself
    // lives on through the shared_ptr.
    job->file = nullptr;
    end(ok, code, reason);
    // `part` removes the unfinished file as it goes out of scope.
}
