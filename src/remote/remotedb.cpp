#include "remote/remotedb.h"
#include "remote/serverprobe.h"

#include <mysql.h>

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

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

// The TLS options of the settings' mode. Every mode but "off" refuses a server that cannot
// encrypt, so credentials never travel in clear text by a downgrade; "verify" checks the
// certificate's chain against the CA, "verify-host" also its name against the host.
bool RemoteDb::requestTls(st_mysql* conn) const
{
    using Tls = RemoteSettings::Tls;
    if (m_settings.tls == Tls::Off)
        return true;
    const my_bool on = 1;
    if (mysql_optionsv(conn, MYSQL_OPT_SSL_ENFORCE, &on) != 0)
        return false;
    if (m_settings.tls == Tls::Required)
        return true;
    const QByteArray ca = QFile::encodeName(m_settings.caFile);
    const int rc = ca.isEmpty() ? (serverprobe::systemCaFolder()
                                       ? mysql_optionsv(conn, MYSQL_OPT_SSL_CAPATH, serverprobe::systemCaFolder())
                                       : 0)
                                : mysql_optionsv(conn, MYSQL_OPT_SSL_CA, ca.constData());
    if (rc != 0)
        return false;
    const my_bool checkHost = m_settings.tls == Tls::VerifyHost ? 1 : 0;
    return mysql_optionsv(conn, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &checkHost) == 0;
}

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
    using Tls = RemoteSettings::Tls;
    if (!requestTls(conn)
        || (m_settings.tls != Tls::Off
            && !serverprobe::serverOffersTls(m_settings.host, m_settings.port, m_settings.connectTimeout))) {
        mysql_close(conn);
        return false;
    }
    if (!mysql_real_connect(conn, m_settings.host.constData(), m_settings.user.constData(),
                            m_settings.password.constData(), m_settings.database.constData(),
                            m_settings.port, nullptr, 0)) {
        mysql_close(conn);
        return false;
    }
    // A server (or someone between) that offered TLS to the greeting check but not to this
    // connection: no statement goes over a connection without encryption.
    if (m_settings.tls != Tls::Off && !mysql_get_ssl_cipher(conn)) {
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
