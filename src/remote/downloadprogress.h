// DownloadProgress: what the progress window shows for one fetch, worked out from the
// pending fetch and the transfer events, without a widget.
#pragma once

#include <QString>
#include <QtGlobal>

class DownloadProgress {
public:
    enum class State { Idle, NoAddress, NoFileName, Running, Succeeded, Failed };

    static QString title() { return QString::fromUtf8("Ostrel远程加载系统"); }

    DownloadProgress(const QString& address, const QString& fileName);

    // The window was created: decides whether a transfer may start. True when it may.
    bool begin();
    void started(qint64 total);
    void progressed(qint64 done);
    void succeeded();
    void failed(const QString& reason);

    State state() const { return m_state; }
    QString caption() const { return m_caption; }
    QString label() const { return m_label; }
    int barValue() const { return m_bar; }          // 0..100
    bool indeterminate() const { return m_indeterminate; }
    qint64 total() const { return m_total; }

    // The label for `done` of `total` bytes: the share in per cent with two decimals.
    // A total of 0 (unknown length) gives the bytes done in megabytes instead.
    static QString percentText(qint64 done, qint64 total);
    // The bar position: the share in per cent, rounded down, 0..100.
    static int barPosition(qint64 done, qint64 total);

private:
    QString m_address;
    QString m_fileName;
    State m_state = State::Idle;
    QString m_caption;
    QString m_label = title();
    int m_bar = 0;
    bool m_indeterminate = false;
    qint64 m_total = 0;
};
