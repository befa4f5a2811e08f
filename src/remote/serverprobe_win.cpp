#include "remote/serverprobe.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace serverprobe {

// Schannel verifies against the system's certificate store when no CA file is named.
const char* systemCaFolder() { return nullptr; }

bool serverOffersTls(const QByteArray& host, unsigned port, unsigned timeoutSeconds)
{
    // Blocking calls of the socket need no event loop, so this runs on any thread.
    const QDeadlineTimer deadline(qint64(timeoutSeconds) * 1000);
    QTcpSocket socket;
    socket.connectToHost(QString::fromUtf8(host), quint16(port));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    QByteArray greeting;
    while (!deadline.hasExpired() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        greeting += socket.readAll();
        const int answer = greetingOffersTls(greeting);
        if (answer >= 0)
            return answer == 1;
    }
    return false;
}

} // namespace serverprobe
