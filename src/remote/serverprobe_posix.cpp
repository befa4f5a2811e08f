/*
 * Asks each address the host name resolves to, in turn, whether the database server's greeting
 * offers TLS, with one deadline shared by them all; a greeting that offers TLS ends the search,
 * and any other answer moves on to the next address.
 */
#include "remote/serverprobe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace serverprobe {

// Debian's hashed folder of the system's CAs, trusted when the settings name no CA file.
const char* systemCaFolder() { return "/etc/ssl/certs"; }

bool serverOffersTls(const QByteArray& host, unsigned port, unsigned timeoutSeconds)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // Milliseconds left before the shared deadline, never negative, so once it has passed every
    // poll returns at once: with 5 seconds given and 1.2 spent, 3800.
    const auto msLeft = [&deadline] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return int(std::max<long long>(0, left.count()));
    };
    bool offers = false;
    for (addrinfo* a = found; a && !offers; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        pollfd pf{fd, POLLOUT, 0};
        // The socket is non-blocking, so connect usually reports EINPROGRESS and the poll for
        // writability tells when it has finished; POLLERR or POLLHUP mean it failed.
        const bool connected = (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS)
            && ::poll(&pf, 1, msLeft()) == 1 && !(pf.revents & (POLLERR | POLLHUP));
        QByteArray greeting;
        while (connected) {
            pollfd in{fd, POLLIN, 0};
            if (::poll(&in, 1, msLeft()) != 1)
                break;
            char buf[512];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            greeting.append(buf, n);
            const int answer = greetingOffersTls(greeting);
            if (answer >= 0) {
                offers = answer == 1;
                break;
            }
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return offers;
}

} // namespace serverprobe
