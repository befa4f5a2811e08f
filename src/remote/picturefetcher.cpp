/*
 * Fetches one picture at a time into numbered files in a private temporary folder. A fetch()
 * during a transfer parks the address and aborts the running one. The Ended event loads the image,
 * deletes the file, reports the result, and then starts the parked address.
 */
#include "remote/picturefetcher.h"

#include <QFile>

PictureFetcher::PictureFetcher(QObject* parent) : QObject(parent)
{
    m_settings.direction = DownloadSettings::kDownload;
    connect(&m_downloader, &Downloader::transferEvent, this, &PictureFetcher::onEvent);
}

void PictureFetcher::fetch(const QString& address)
{
    if (m_downloader.isRunning()) {
        m_pending = address;
        m_downloader.abort();
        return;
    }
    start(address);
}

void PictureFetcher::cancel()
{
    m_pending.clear();
    m_downloader.abort();
}

void PictureFetcher::start(const QString& address)
{
    m_running = address;
    // Each start uses a fresh name, such as picture-1 and then picture-2.
    m_target = m_dir.filePath(QStringLiteral("picture-%1").arg(++m_count));
    m_settings.sourceAddress = address;
    m_settings.targetPath = m_target;
    if (!m_dir.isValid() || !m_downloader.start(m_settings))
        emit failed(address);
}

void PictureFetcher::onEvent(int event, qint64 value)
{
    if (event != Downloader::Ended)
        return;
    QImage image;
    // The image is loaded only on a successful end with value 0; anything else leaves it null and
    // reports failed().
    if (value == 0 && m_downloader.lastSucceeded())
        image.load(m_target);
    QFile::remove(m_target);
    const QString done = m_running;
    m_running.clear();
    if (image.isNull())
        emit failed(done);
    else
        emit fetched(done, image);
    // The parked address starts only after the ended fetch has been reported.
    if (!m_pending.isEmpty() && !m_downloader.isRunning()) {
        const QString next = m_pending;
        m_pending.clear();
        start(next);
    }
}
