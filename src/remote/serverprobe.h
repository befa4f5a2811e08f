// What the database client learns about a server before it logs in: whether the server offers
// TLS, read from the greeting it sends every new connection (the connection is dropped right
// after). The client library refuses a server without TLS by itself only when it also checks
// the host name; in the other modes it would send the log-in in clear text before noticing.
// The socket half is the system's (serverprobe_posix.cpp, serverprobe_win.cpp).
#pragma once

#include <QByteArray>

namespace serverprobe {

bool serverOffersTls(const QByteArray& host, unsigned port, unsigned timeoutSeconds);

// The start of a greeting: 1 when it says the server can encrypt, 0 when it says it cannot or
// is no greeting of this protocol, -1 when more bytes are needed to tell.
int greetingOffersTls(const QByteArray& greeting);

// The system's folder of trusted CAs for the client library, nullptr where the library takes
// the system's own store.
const char* systemCaFolder();

} // namespace serverprobe
