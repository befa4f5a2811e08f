// PictureFetcher: fetches a picture over HTTP with the download facility (its own thread, its
// time-outs) into a private temporary folder and hands it over as an image. One transfer runs
// at a time; a newer request ends the running one and starts when it has ended.
#pragma once

#include "remote/downloader.h"
#include "remote/downloadsettings.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

class PictureFetcher : public QObject {
    Q_OBJECT
public:
    explicit PictureFetcher(QObject* parent = nullptr);

    // Fetches `address`; fetched() or failed() follows (failed() at once for an address the
    // facility does not fetch).
    void fetch(const QString& address);
    // Forgets a request still waiting and ends the running transfer; it reports failed().
    void cancel();

    bool isBusy() const { return m_downloader.isRunning(); }

signals:
    void fetched(const QString& address, const QImage& image);
    void failed(const QString& address);

private:
    void start(const QString& address);
    void onEvent(int event, qint64 value);

    DownloadSettings m_settings;
    Downloader m_downloader;
    QTemporaryDir m_dir;
    QString m_running;
    QString m_pending;
    QString m_target;
    int m_count = 0;
};
