// One window per user: a second start hands its files to the window already running and
// leaves. The window listens on a local socket in the user's runtime folder (XDG_RUNTIME_DIR,
// which only the user can enter), so another user's window is never reached; a socket left
// behind by a crash answers nobody and is replaced.
#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);

    // The socket of this user's window.
    static QString defaultServerName();

    // Hands `files` (made absolute here) to the running window; true when it took them. An
    // empty list only brings that window forward.
    bool handOver(const QStringList& files, int timeoutMs = 3000) const;

    // Starts receiving; a stale socket is removed first. False when another live window owns
    // the socket or it cannot be made.
    bool listen();

    QString serverName() const { return m_name; }

signals:
    // A later start handed these files over (absolute paths; possibly none).
    void filesReceived(const QStringList& files);

private:
    void receive();

    QString m_name;
    QLocalServer* m_server = nullptr;
};
