// RemoteDb: a connection to the website's database for one user operation. Open it at the
// operation's start; it is closed by close() or, on every other path, when it goes away.
//
// Texts joined into statements go through escape(), which escapes for the connection's
// character set (GBK, set with the client library right after connecting, so the client and
// the server agree on where a two-byte character ends). Unquoted numbers are checked with
// isDecimalInteger() before they are joined; the statement builders (SqlStatements) do both.
#pragma once

#include "remote/remoteresult.h"
#include "remote/remotesettings.h"

#include <QByteArray>
#include <optional>

struct st_mysql;

class RemoteDb {
public:
    explicit RemoteDb(const RemoteSettings& settings);
    ~RemoteDb();
    RemoteDb(const RemoteDb&) = delete;
    RemoteDb& operator=(const RemoteDb&) = delete;

    // Connects over TCP with the settings' time-outs and TLS mode and sets the GBK character
    // set. False when the server cannot be reached, refuses, cannot encrypt or shows a
    // certificate that does not verify; nothing is held then.
    bool open();
    // Whether the server accepted the statement. No statement (a value that could not be
    // joined safely) sends nothing and gives false, so what follows reads no rows.
    bool execute(const QByteArray& statement);
    bool execute(const std::optional<QByteArray>& statement);
    // The result of the last statement; empty when it failed or produced no result set.
    RemoteResult storeResult();
    // execute() then storeResult().
    RemoteResult query(const std::optional<QByteArray>& statement);
    void close();
    bool isOpen() const { return m_conn != nullptr; }

    // `text` escaped for use between single quotes; nothing without an open connection,
    // since the escaping depends on the connection's character set.
    std::optional<QByteArray> escape(const QByteArray& text) const;

    // One or more ASCII digits and nothing else (at most 18, so the value is a number).
    static bool isDecimalInteger(const QByteArray& text);

    // Connections opened and closed by every RemoteDb of the process, for tests.
    static int openConnections();

private:
    bool requestTls(st_mysql* conn) const;

    RemoteSettings m_settings;
    st_mysql* m_conn = nullptr;
    bool m_lastOk = false;
};
