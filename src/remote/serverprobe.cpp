#include "remote/serverprobe.h"

namespace serverprobe {

namespace {
constexpr unsigned kServerCanEncrypt = 0x0800; // CLIENT_SSL in the server's greeting
}

int greetingOffersTls(const QByteArray& greeting)
{
    // Protocol 10: after the version text, 4 bytes id, 8 bytes scramble, 1 filler, then the
    // low half of the capabilities.
    if (greeting.size() > 4 && greeting.at(4) != 10)
        return 0;
    const qsizetype end = greeting.indexOf('\0', 5);
    if (end >= 0 && greeting.size() >= end + 1 + 13 + 2) {
        const auto lo = static_cast<unsigned char>(greeting.at(end + 14));
        const auto hi = static_cast<unsigned char>(greeting.at(end + 15));
        return (((hi << 8) | lo) & kServerCanEncrypt) ? 1 : 0;
    }
    return greeting.size() < 4 + 256 ? -1 : 0;
}

} // namespace serverprobe
