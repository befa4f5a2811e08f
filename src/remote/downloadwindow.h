// DownloadWindow: the small modal progress window of a remote fetch. It starts the transfer
// of the pending fetch when it is created, shows "Ostrel远程加载系统", the share done and a bar,
// closes itself when the file has arrived and stays open with the reason when it has not.
// Closing it by hand ends the transfer.
#pragma once

#include "remote/downloadprogress.h"

#include <QDialog>

class Downloader;
class QLabel;
class QProgressBar;
struct DownloadSettings;

class DownloadWindow : public QDialog {
    Q_OBJECT
public:
    // `targetPath` is where the file goes (MaterialPath + "\" + fileName).
    DownloadWindow(DownloadSettings& settings, Downloader& downloader, const QString& address,
                   const QString& fileName, const QString& targetPath, QWidget* parent = nullptr);
    ~DownloadWindow() override;

    const DownloadProgress& progress() const { return m_progress; }
    QLabel* label() const { return m_label; }
    QProgressBar* bar() const { return m_bar; }

    void reject() override;

private:
    void onTransferEvent(int event, qint64 value);
    void refresh(const DownloadProgress& p);

    Downloader& m_downloader;
    DownloadProgress m_progress;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    bool m_transferRunning = false;
};
