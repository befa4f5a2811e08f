// The connection to the website's database: encrypted and verified, refused when it cannot
// be; the workbench's account limited to what its statements need; the sign-in compared by
// the server, so no digest or salt comes back.
#include "common/gbk.h"
#include "common/profilefile.h"
#include "remote/accountsignin.h"
#include "remote/remotedb.h"
#include "remote/sqlstatements.h"
#include "testsite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

using Tls = RemoteSettings::Tls;

// A server that greets like a MySQL server without TLS and records what the client sends.
class PlainTextServer {
public:
    // Binds to loopback with port zero, so the system picks a free port, which getsockname then
    // reads back. The serving thread starts before the constructor returns, so the listener is
    // ready before a client connects.
    PlainTextServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 1);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // Joining waits for serve() to finish. That takes at most 10 seconds with no client, or 3
    // seconds after the client falls silent.
    ~PlainTextServer()
    {
        m_thread.join();
        ::close(m_listen);
    }
    unsigned port() const { return m_port; }
    // What the client sent; complete once the client gave up (call after open() returned).
    QByteArray received()
    {
        // Joining first makes m_received complete and stops the thread from touching it. An empty
        // thread is then put in its place so the destructor still has a joinable thread.
        m_thread.join();
        m_thread = std::thread([] {});
        return m_received;
    }

private:
    static QByteArray greeting()
    {
        // Protocol 10: version, connection id, scramble, capabilities without CLIENT_SSL
        // (0x0800): long password, connect with db, protocol 4.1, secure connection, plugin auth.
        QByteArray p;
        p += char(10);
        // The length 20 includes the string's terminating zero byte. The same goes for the 13 and
        // 22 below.
        p += QByteArray("5.5.5-10.11.0-plain", 20); // with its terminating zero
        p += QByteArray("\x01\x00\x00\x00", 4);
        p += QByteArray("abcdefgh", 8);
        p += char(0);
        p += QByteArray("\x09\x82", 2); // capabilities, low half
        p += char(28);                  // gbk
        p += QByteArray("\x02\x00", 2); // status
        p += QByteArray("\x08\x00", 2); // capabilities, high half
        p += char(21);
        p += QByteArray(10, '\0');
        p += QByteArray("ijklmnopqrst", 13);
        p += QByteArray("mysql_native_password", 22);
        // Every MySQL packet starts with a three-byte little-endian payload length followed by a
        // sequence number, which is 0 for the greeting.
        QByteArray packet;
        packet += char(p.size() & 0xff);
        packet += char((p.size() >> 8) & 0xff);
        packet += char(0);
        packet += char(0);
        return packet + p;
    }

    void serve()
    {
        pollfd pf{m_listen, POLLIN, 0};
        // Waits up to 10 seconds for a client. If none comes, nothing is recorded and received()
        // returns an empty array.
        if (::poll(&pf, 1, 10000) <= 0)
            return;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        const QByteArray hello = greeting();
        // Reading starts only once the whole greeting has gone out. Each read is appended until
        // the client closes, errors or stays silent for 3 seconds.
        if (::write(fd, hello.constData(), size_t(hello.size())) == hello.size()) {
            char buf[4096];
            pollfd in{fd, POLLIN, 0};
            while (::poll(&in, 1, 3000) > 0) {
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0)
                    break;
                m_received.append(buf, n);
            }
        }
        ::close(fd);
    }

    // m_received is written only by the serving thread and read only after it has been joined.
    int m_listen = -1;
    unsigned m_port = 0;
    std::thread m_thread;
    QByteArray m_received;
};

class ConnectionSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test here needs the running demo database, so without it each test is skipped
        // rather than failed.
        if (!TestSite::available())
            GTEST_SKIP() << "the demo website is not running (scripts/site start)";
        site = std::make_unique<TestSite>(true);
    }

    // Every connection that opens must report a version starting with "TLSv1.".
    static QByteArray sslVersion(RemoteDb& db)
    {
        RemoteResult r = db.query(QByteArray("SHOW SESSION STATUS LIKE 'Ssl_version'"));
        QByteArray value;
        r.readText("Value", value);
        return value;
    }

    std::unique_ptr<TestSite> site;
};

} // namespace

TEST_F(ConnectionSafety, ConnectionsAreEncryptedAndTheCertificateChecked)
{
    struct Case {
        const char* name;
        Tls mode;
        QByteArray host;
        QString caFile;
        bool connects;
    };
    // The site's own settings supply the CA that signed the demo server's certificate.
    const QString demoCa = site->settings().caFile;
    const QString otherCas = QStringLiteral("/etc/ssl/certs/ca-certificates.crt"); // not the demo CA
    const Case cases[] = {
        {"verify, the demo CA", Tls::Verify, "127.0.0.1", demoCa, true},
        {"verify-host, the certificate's address", Tls::VerifyHost, "127.0.0.1", demoCa, true},
        {"verify, another name for the host", Tls::Verify, "localhost", demoCa, true},
        {"verify-host, a name the certificate lacks", Tls::VerifyHost, "localhost", demoCa, false},
        {"verify, a CA that did not sign it", Tls::Verify, "127.0.0.1", otherCas, false},
        {"verify-host, a CA that did not sign it", Tls::VerifyHost, "127.0.0.1", otherCas, false},
        {"verify, the system's CAs", Tls::Verify, "127.0.0.1", QString(), false},
        {"verify, a CA file that is missing", Tls::Verify, "127.0.0.1", demoCa + QStringLiteral(".missing"), false},
        {"required, no check", Tls::Required, "127.0.0.1", otherCas, true},
        {"off: the server insists on TLS", Tls::Off, "127.0.0.1", demoCa, false},
    };
    // Each case copies the working settings and changes only tls, host and caFile, so any refusal
    // comes from those three. Verify accepts "localhost" with the demo CA while VerifyHost refuses
    // it, so only VerifyHost checks the name. Required connects even with a CA that did not sign
    // the certificate.
    for (const Case& c : cases) {
        RemoteSettings s = site->settings();
        s.tls = c.mode;
        s.host = c.host;
        s.caFile = c.caFile;
        RemoteDb db(s);
        ASSERT_EQ(db.open(), c.connects) << c.name;
        if (c.connects)
            EXPECT_TRUE(sslVersion(db).startsWith("TLSv1.")) << c.name;
    }
    // Each RemoteDb goes out of scope at the end of its loop pass, so no connection may stay
    // counted once the loop ends.
    EXPECT_EQ(RemoteDb::openConnections(), 0);
}

TEST_F(ConnectionSafety, AServerWithoutTlsGetsNoCredentialsUnlessTlsIsOff)
{
    for (Tls mode : {Tls::Verify, Tls::VerifyHost, Tls::Required, Tls::Off}) {
        // A fresh server for each mode, because each serves only one connection.
        PlainTextServer server;
        RemoteSettings s = site->settings();
        s.tls = mode;
        s.port = server.port();
        // Short timeouts let open() give up on the silent server in a few seconds.
        s.connectTimeout = s.readTimeout = 3;
        RemoteDb db(s);
        EXPECT_FALSE(db.open()) << RemoteSettings::tlsName(mode).constData();
        const QByteArray sent = server.received();
        // Only with TLS off does the log-in (user name, scrambled password) go out in clear.
        EXPECT_EQ(sent.contains(s.user), mode == Tls::Off) << RemoteSettings::tlsName(mode).constData();
    }
}

TEST_F(ConnectionSafety, TheAccountRunsEveryStatementOfTheWorkbench)
{
    RemoteDb db(site->settings());
    ASSERT_TRUE(db.open());
    using namespace SqlStatements;
    const QList<std::pair<const char*, Statement>> statements = {
        {"load", publishedWords()},
        {"own entries", wordsOwnedBy("2")},
        {"largest number", wordsByNumberDescending()},
        {"add", insertWord(db, "9001", "GIVE", gbk::lit("给予"), "GOM", "1", "2")},
        {"modify", updateWord(db, "TAKE", gbk::lit("拿走"), "GEE", "2", "9001", "2")},
        {"delete record", deleteWordRecord("9001", "2")},
        {"delete fields", deleteWordFields("9001", "2")},
        {"sign in", accountByPassword(db, "gold", AccountSignIn::FirstDigest("gold123"), false)},
        {"sign in, remembering", accountByPassword(db, "gold", AccountSignIn::FirstDigest("gold123"), true)},
        {"sign in, remembered", accountByDigest(db, "gold", "2f69c8c92b7b802273994aaf705cfaf1")},
        {"member level", memberLevel("5")},
        {"categories", storeCategories()},
        {"products", productsOfCategory(db, "20")},
        {"product", product(db, "22")},
        {"bought", purchasesOf("22", "5")},
        {"purchases", allPurchases()},
        {"buy", insertPurchase(db, "90", "KVN1", "22", "5")},
        {"balance", updateBalance(db, "40.00", "5")},
        {"tools", helperTools()},
        {"content files", contentFiles()},
        {"locking the balance", QByteArray("SELECT `money` FROM `pp_user` WHERE `uid` = 5 FOR UPDATE")},
    };
    for (const auto& [name, statement] : statements) {
        // A statement that fails to build stops the test at once, naming it.
        ASSERT_TRUE(statement.has_value()) << name;
        EXPECT_TRUE(db.execute(statement)) << name;
        // Each result is fetched and dropped so the connection is ready for the next statement.
        db.storeResult(); // released at once
    }
    // The balance statement really changed the row, so the account may update it.
    EXPECT_EQ(site->value("SELECT `money` FROM `pp_user` WHERE `uid` = 5"), "40.00");
}

TEST_F(ConnectionSafety, TheAccountCannotDoMoreThanThat)
{
    // Another database on the same server, which the account was given nothing on.
    const QByteArray other = site->name() + "_other";
    // The site's own connection creates this database. The workbench account is then checked
    // against it.
    site->run("CREATE DATABASE `" + other + "`; CREATE TABLE `" + other + "`.`t` (`x` int)");
    const QList<QByteArray> refused = {
        "DROP TABLE `pp_cms_book`",
        "CREATE TABLE `extra` (`x` int)",
        "ALTER TABLE `pp_user` ADD COLUMN `x` int",
        "TRUNCATE TABLE `dy_jiaobenciku_field`",
        "CREATE DATABASE `" + site->name() + "_more`",
        "GRANT SELECT ON `" + site->name() + "`.`pp_user` TO " + site->client(),
        "UPDATE `pp_user` SET `password` = '00000000000000000000000000000000' WHERE `uid` = 2",
        "UPDATE `pp_user` SET `groupid` = 7 WHERE `uid` = 3",
        "SELECT `email` FROM `pp_user`",
        "SELECT * FROM `pp_user`",
        "DELETE FROM `pp_user` WHERE `uid` = 3",
        "INSERT INTO `pp_user` (`username`) VALUES ('intruder')",
        "UPDATE `pp_cms_products` SET `down_pan` = 'http://example.invalid/x.exe' WHERE `cid` = 24",
        "DELETE FROM `pp_cms_book`",
        "UPDATE `pp_cms_book` SET `uid` = 3",
        "UPDATE `dy_jiaobenciku_field` SET `suoshurenwu` = 3",
        "UPDATE `dy_jiaobenciku_field` SET `suoshukaifang` = 0",
        "SELECT * FROM `mysql`.`user`",
        "SELECT `x` FROM `" + other + "`.`t`",
        "USE `" + other + "`",
    };
    // A snapshot of pp_user ordered by uid, compared at the end so that no refused statement has
    // changed a row.
    const auto before = site->table("pp_user", "`uid`");
    RemoteDb db(site->settings());
    ASSERT_TRUE(db.open());
    for (const QByteArray& sql : refused)
        EXPECT_FALSE(db.execute(sql)) << sql.constData();
    EXPECT_EQ(site->table("pp_user", "`uid`"), before);
    // Removed only if every assertion above passed, because a failed ASSERT returns before this
    // line.
    site->run("DROP DATABASE `" + other + "`");
}

TEST_F(ConnectionSafety, SignInStatementsReturnNoDigestOrSalt)
{
    QTemporaryDir dir;
    ProfileFile config(dir.filePath("config.dat"));
    const auto signIn = [&](const char* name, const char* password, bool remember) {
        WebAccount account;
        return AccountSignIn::CheckAccount(site->settings(), config, name, password, remember, account);
    };
    // Logging statements to a table makes the sign-in queries themselves readable afterwards.
    site->run("SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 1");
    // The start time has microsecond precision, so only queries issued after this point are
    // counted.
    const QString since = site->value("SELECT NOW(6)");
    EXPECT_TRUE(signIn("gold", "gold123", false));
    EXPECT_FALSE(signIn("gold", "wrong", false));
    EXPECT_FALSE(signIn("nobody", "gold123", false));
    EXPECT_TRUE(signIn("gold", "gold123", true)); // remembers the digest
    EXPECT_TRUE(signIn("gold", "anything", false)); // compares the remembered digest
    site->run("SET GLOBAL general_log = 0");

    // Keeps only queries from connections that named this site's database and that mention
    // pp_user. The site's own statements and other databases' traffic drop out.
    const auto rows = site->rows(
        "SELECT q.argument FROM mysql.general_log q WHERE q.event_time >= '" + since.toUtf8()
        + "' AND q.command_type = 'Query' AND q.thread_id IN (SELECT c.thread_id FROM mysql.general_log c"
          " WHERE c.command_type IN ('Connect', 'Init DB') AND c.argument LIKE '%" + site->name() + "%')"
          " AND q.argument LIKE '%pp_user%'");
    // Five sign-ins give five queries, one each, including the refused ones.
    ASSERT_EQ(rows.size(), 5);
    const QString first = QString::fromLatin1(AccountSignIn::FirstDigest("gold123"));
    // What the statements may return: the uid, and when remembering the digest the server
    // computed from the client's own first MD5 (which it knows the password of).
    const QStringList allowed = {QStringLiteral("`uid`"),
                                 QStringLiteral("`uid`, MD5(CONCAT('%1', `salt`)) AS `digest`").arg(first)};
    for (const auto& row : rows) {
        const QString sql = row.first();
        ASSERT_TRUE(sql.startsWith(QLatin1String("SELECT "))) << sql.toStdString();
        // Takes the text between "SELECT " (7 characters) and " FROM ". For "SELECT `uid` FROM
        // `pp_user` ..." that is "`uid`", and it must be one of the two allowed lists.
        const QString selected = sql.mid(7, sql.indexOf(QLatin1String(" FROM ")) - 7);
        EXPECT_TRUE(allowed.contains(selected)) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QLatin1String("gold123"))) << "the password itself travelled";
    }
}
