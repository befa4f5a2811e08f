// Local HTTP, HTTPS and FTP servers for the download tests (tests/remote/download_servers.py),
// started on free loopback ports for one test suite, and small helpers to wait for events.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <curl/curl.h>

#include <functional>
#include <memory>

class DownloadServers {
public:
    // Serves the files of root() until destroyed. ok() tells whether the servers came up.
    DownloadServers()
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({QStringLiteral(KORVANE_SOURCE_DIR "/tests/remote/download_servers.py"),
                                m_root.path()});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(20000))
            return;
        const QJsonObject ports = QJsonDocument::fromJson(m_process.readLine()).object();
        m_http = ports.value(QStringLiteral("http")).toInt();
        m_https = ports.value(QStringLiteral("https")).toInt();
        m_ftp = ports.value(QStringLiteral("ftp")).toInt();
        m_httpsCa = ports.value(QStringLiteral("https_ca")).toString();
    }
    ~DownloadServers()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    bool ok() const { return m_http > 0 && m_https > 0 && m_ftp > 0; }
    QString root() const { return m_root.path(); }
    // The HTTPS server's certificate, for a client that is to trust it.
    QString httpsCa() const { return m_httpsCa; }

    QString http(const QString& path) const { return url("http", m_http, path); }
    QString https(const QString& path) const { return url("https", m_https, path); }
    QString ftp(const QString& path) const { return url("ftp", m_ftp, path); }

    // Writes a file the servers offer under /files/<name> and ftp://.../<name>.
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(QDir(m_root.path()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    // A small GET on the HTTP server (its JSON pages), outside the code under test.
    QByteArray fetch(const QString& path) const
    {
        QByteArray body;
        CURL* c = curl_easy_init();
        const QByteArray u = http(path).toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, u.constData());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* b) {
            static_cast<QByteArray*>(b)->append(d, static_cast<qsizetype>(s * n));
            return s * n;
        });
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(c);
        curl_easy_cleanup(c);
        return body;
    }

private:
    static QString url(const char* scheme, int port, const QString& path)
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1String(scheme)).arg(port).arg(path);
    }

    QTemporaryDir m_root;
    QProcess m_process;
    int m_http = 0;
    int m_https = 0;
    int m_ftp = 0;
    QString m_httpsCa;
};

// Runs the event loop until `done` holds or `ms` passed; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return done();
}

// The names in `folder`, hidden ones included (a transfer's temporary file is hidden).
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
