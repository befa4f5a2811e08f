/*
 * A modal dialog that runs one fetch. The constructor builds the label and bar, asks
 * DownloadProgress::begin() whether the fetch may run, fills the shared settings record and starts
 * the Downloader. Each transfer event goes through onTransferEvent into m_progress, and refresh
 * copies m_progress onto the widgets. The Downloader is held by reference, so it must outlive the
 * window. Closing the window by hand, or destroying it, aborts a transfer that is still running.
 */
#include "remote/downloadwindow.h"

#include "remote/downloader.h"
#include "remote/downloadsettings.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

DownloadWindow::DownloadWindow(DownloadSettings& settings, Downloader& downloader,
                               const QString& address, const QString& fileName,
                               const QString& targetPath, QWidget* parent)
    : QDialog(parent), m_downloader(downloader), m_progress(address, fileName)
{
    // Until the transfer says more, the window is named after the loader it shows.
    setWindowTitle(DownloadProgress::title());
    setModal(true);
    m_label = new QLabel(DownloadProgress::title(), this);
    m_label->setObjectName(QStringLiteral("downloadLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("downloadBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    resize(360, 96);

    // The direction is set even when begin() refuses, so the shared record always ends up marked
    // for download.
    settings.direction = DownloadSettings::kDownload;
    // When begin() refuses, no transfer starts and the label already holds the reason begin()
    // wrote.
    if (m_progress.begin()) {
        settings.sourceAddress = address;
        settings.targetPath = targetPath;
        // Replaces whatever message handler an earlier fetch left in the shared record with one
        // that does nothing.
        settings.messageHandler = [](const QString&) {};
        // Events may still arrive after the window is gone (a cancelled transfer ends later).
        settings.eventHandler = [w = QPointer<DownloadWindow>(this)](int event, qint64 value) {
            // The QPointer becomes null once the window is destroyed, so late events are dropped.
            if (w)
                w->onTransferEvent(event, value);
        };
        // If the start fails, the window opens already in the Failed state, with the Downloader's
        // error in the label.
        if (m_downloader.start(settings))
            m_transferRunning = true;
        else
            m_progress.failed(m_downloader.lastError());
    }
    refresh(m_progress);
}

DownloadWindow::~DownloadWindow()
{
    // Aborts only a transfer that is still running. Event 4 and reject() both clear the flag
    // first, so an ended transfer is never aborted twice.
    if (m_transferRunning)
        m_downloader.abort();
}

void DownloadWindow::reject()
{
    if (m_transferRunning) {
        m_downloader.abort();
        // Cleared here so the destructor does not abort the same transfer again.
        m_transferRunning = false;
    }
    QDialog::reject();
}

void DownloadWindow::onTransferEvent(int event, qint64 value)
{
    switch (event) {
    // Event 3 carries the total length. Event 16 ignores its value and reads the byte count from
    // the Downloader instead. Event 4 marks the end.
    case 3:
        m_progress.started(value);
        break;
    case 16:
        m_progress.progressed(m_downloader.bytesDone());
        break;
    case 4:
        m_transferRunning = false;
        if (m_downloader.lastSucceeded())
            m_progress.succeeded();
        else
            m_progress.failed(m_downloader.lastError());
        break;
    default:
        // Unknown events leave the widgets untouched.
        return;
    }
    refresh(m_progress);
    // Only a successful end closes the window. A failure keeps it open with the reason in the
    // label.
    if (event == 4 && m_progress.state() == DownloadProgress::State::Succeeded)
        accept();
}

void DownloadWindow::refresh(const DownloadProgress& p)
{
    setWindowTitle(p.caption().isEmpty() ? DownloadProgress::title() : p.caption());
    m_label->setText(p.label());
    // The range 0..0 makes the bar a busy indicator. This applies only while the transfer runs;
    // after it ends the bar shows barValue() again.
    if (p.indeterminate() && p.state() == DownloadProgress::State::Running) {
        m_bar->setRange(0, 0);
    } else {
        m_bar->setRange(0, 100);
        m_bar->setValue(p.barValue());
    }
}
