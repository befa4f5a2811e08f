#include "app/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// The hand-over: a first line naming the exchange, one absolute path a line, an empty line;
// the window answers "OK" once it has the list.
const QByteArray kHello = "KORVANE-OPEN 1";
const QByteArray kAnswer = "OK";

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_name(std::move(serverName))
{
}

QString SingleInstance::defaultServerName()
{
    // Qt makes the runtime folder itself (mode 0700, checked to be the user's) when the session
    // gives none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("korvane-window"));
}

bool SingleInstance::handOver(const QStringList& files, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message = kHello + '\n';
    for (const QString& file : files)
        message += QDir::current().absoluteFilePath(file).toUtf8() + '\n';
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
    }
    return answer.startsWith(kAnswer);
}

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
    }
    // Somebody answers there: that window is the one. Nobody: a crash left the socket behind.
    // (Asked first: with access options Qt puts its socket in place by renaming it, over any.)
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void SingleInstance::receive()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > 1 << 20) { // nobody hands over a megabyte of names
                socket->abort();
                return;
            }
            const qsizetype end = buffer->indexOf("\n\n");
            if (end < 0)
                return;
            QList<QByteArray> lines = buffer->left(end).split('\n');
            if (lines.isEmpty() || lines.takeFirst() != kHello) {
                socket->abort();
                return;
            }
            QStringList files;
            for (const QByteArray& line : lines)
                files << QString::fromUtf8(line);
            socket->write(kAnswer + '\n');
            socket->flush();
            socket->disconnectFromServer();
            emit filesReceived(files);
        });
    }
}
