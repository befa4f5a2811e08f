#include "remote/remotedb.h"

#include <mysql.h>

#include <atomic>

namespace {

std::atomic<int> g_open{0};

// The client library must be set up once before connections are made from any thread.
void initLibrary()
{
    static const bool done = [] {
        mysql_library_init(0, nullptr, nullptr);
        return true;
    }();
    (void)done;
}

} // namespace

RemoteDb::RemoteDb(const RemoteSettings& settings) : m_settings(settings)
{
}

RemoteDb::~RemoteDb()
{
    close();
}

bool RemoteDb::open()
{
    close();
    initLibrary();
    MYSQL* conn = mysql_init(nullptr);
    if (!conn)
        return false;
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(conn, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(conn, MYSQL_OPT_CONNECT_TIMEOUT, &m_settings.connectTimeout);
    mysql_options(conn, MYSQL_OPT_READ_TIMEOUT, &m_settings.readTimeout);
    mysql_options(conn, MYSQL_OPT_WRITE_TIMEOUT, &m_settings.writeTimeout);
    if (!mysql_real_connect(conn, m_settings.host.constData(), m_settings.user.constData(),
                            m_settings.password.constData(), m_settings.database.constData(),
                            m_settings.port, nullptr, 0)) {
        mysql_close(conn);
        return false;
    }
    // Through the client library, not a SET NAMES statement: the client's escaping must know
    // that a GBK lead byte takes the next byte with it, or a trail byte 0x5C would swallow
    // the backslash put before a quote.
    if (mysql_set_character_set(conn, "gbk") != 0) {
        mysql_close(conn);
        return false;
    }
    m_conn = conn;
    ++g_open;
    return true;
}

bool RemoteDb::execute(const QByteArray& statement)
{
    m_lastOk = m_conn && mysql_real_query(m_conn, statement.constData(),
                                          static_cast<unsigned long>(statement.size())) == 0;
    return m_lastOk;
}

bool RemoteDb::execute(const std::optional<QByteArray>& statement)
{
    if (!statement) {
        m_lastOk = false;
        return false;
    }
    return execute(*statement);
}

RemoteResult RemoteDb::storeResult()
{
    if (!m_conn || !m_lastOk)
        return RemoteResult();
    return RemoteResult(mysql_store_result(m_conn));
}

RemoteResult RemoteDb::query(const std::optional<QByteArray>& statement)
{
    execute(statement);
    return storeResult();
}

void RemoteDb::close()
{
    if (m_conn) {
        mysql_close(m_conn);
        m_conn = nullptr;
        --g_open;
    }
    m_lastOk = false;
}

std::optional<QByteArray> RemoteDb::escape(const QByteArray& text) const
{
    if (!m_conn)
        return std::nullopt;
    QByteArray out(text.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n = mysql_real_escape_string(m_conn, out.data(), text.constData(),
                                                     static_cast<unsigned long>(text.size()));
    if (n == static_cast<unsigned long>(-1))
        return std::nullopt;
    out.truncate(qsizetype(n));
    return out;
}

bool RemoteDb::isDecimalInteger(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int RemoteDb::openConnections()
{
    return g_open;
}
