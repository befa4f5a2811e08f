// TestSite: a scratch database on the demo website's server for one test. The server is the
// one scripts/site starts; its address comes from the site.env it writes in the build tree.
// Each TestSite makes its own database (schema, and the demo rows when asked) as the server's
// root over the private socket, and gives the workbench's account the grants of
// site/grants.sql on it, as on the website; tests may change rows freely and run side by
// side; the database and its grants go at the end.
#pragma once

#include "remote/remotesettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QThread>
#include <mysql.h>

#include <atomic>
#include <stdexcept>

class TestSite {
public:
    // The benchmarks, built without the test tree's settings, name the file in KORVANE_SITE_ENV.
    static QString envFile()
    {
        return qEnvironmentVariable("KORVANE_SITE_ENV", QStringLiteral(KORVANE_BUILD_DIR "/site/site.env"));
    }

    // KEY=VALUE lines of site.env; empty when the site has not been started.
    static QHash<QString, QString> env()
    {
        QHash<QString, QString> values;
        QFile file(envFile());
        if (!file.open(QIODevice::ReadOnly))
            return values;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return values;
    }

    static bool available() { return !env().value(QStringLiteral("KORVANE_DB_PORT")).isEmpty(); }

    // The build's connection settings pointed at the demo server, database `database`.
    static RemoteSettings siteSettings(const QByteArray& database = QByteArray())
    {
        RemoteSettings s = RemoteSettings::builtIn();
        const auto e = env();
        s.host = e.value(QStringLiteral("KORVANE_DB_HOST"), QStringLiteral("127.0.0.1")).toUtf8();
        s.port = e.value(QStringLiteral("KORVANE_DB_PORT")).toUInt();
        if (!database.isEmpty())
            s.database = database;
        s.websiteUrl = e.value(QStringLiteral("KORVANE_SITE_URL"));
        s.tls = RemoteSettings::Tls::Verify;
        s.caFile = e.value(QStringLiteral("KORVANE_DB_CA_FILE"));
        return s;
    }

    // Settings of a server that is not there: a local port nobody listens on.
    static RemoteSettings deadSettings()
    {
        RemoteSettings s = RemoteSettings::builtIn();
        s.host = "127.0.0.1";
        s.port = 1;
        // A port the system just handed out and took back: nothing listens there.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            s.port = probe.serverPort();
        probe.close();
        return s;
    }

    // Writes the workbench's connection file in `dataDirectory` for these settings.
    static void writeWorkbenchFile(const QString& dataDirectory, const RemoteSettings& s)
    {
        QFile f(dataDirectory + QStringLiteral("/") + RemoteSettings::fileName());
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("test site: cannot write remote.ini");
        f.write("[database]\r\nhost=" + s.host + "\r\nport=" + QByteArray::number(s.port) + "\r\nname="
                + s.database + "\r\ntls=" + RemoteSettings::tlsName(s.tls) + "\r\nca_file="
                + QFile::encodeName(s.caFile) + "\r\n[website]\r\nurl=" + s.websiteUrl.toUtf8() + "\r\n");
    }

    explicit TestSite(bool withDemoRows = false)
    {
        static std::atomic<int> counter{0};
        const RemoteSettings base = siteSettings();
        m_name = base.database + "_test_" + QByteArray::number(QCoreApplication::applicationPid())
            + "_" + QByteArray::number(++counter);
        m_client = "'" + base.user + "'@'127.0.0.1'";
        m_admin = mysql_init(nullptr);
        const unsigned socketProtocol = MYSQL_PROTOCOL_SOCKET;
        mysql_options(m_admin, MYSQL_OPT_PROTOCOL, &socketProtocol);
        const QByteArray socket = env().value(QStringLiteral("KORVANE_DB_SOCKET")).toUtf8();
        if (!mysql_real_connect(m_admin, nullptr, "root", nullptr, nullptr, 0, socket.constData(),
                                CLIENT_MULTI_STATEMENTS))
            throw std::runtime_error(std::string("test site: ") + mysql_error(m_admin));
        mysql_set_character_set(m_admin, "utf8mb4");
        run("DROP DATABASE IF EXISTS `" + m_name + "`; CREATE DATABASE `" + m_name
            + "` CHARACTER SET gbk COLLATE gbk_chinese_ci; USE `" + m_name + "`;");
        run(readSource("site/schema.sql"));
        if (withDemoRows)
            run(readSource("site/seed.sql"));
        run(grants());
        m_settings = siteSettings(m_name);
    }

    ~TestSite()
    {
        run("DROP DATABASE IF EXISTS `" + m_name + "`; DELETE FROM mysql.tables_priv WHERE Db = '"
            + m_name + "'; DELETE FROM mysql.columns_priv WHERE Db = '" + m_name + "'; FLUSH PRIVILEGES");
        mysql_close(m_admin);
    }

    // site/grants.sql for this database and the workbench's account.
    QByteArray grants() const
    {
        return readSource("site/grants.sql").replace("@DB@", m_name).replace("@CLIENT@", m_client);
    }
    const QByteArray& client() const { return m_client; }

    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    const RemoteSettings& settings() const { return m_settings; }
    const QByteArray& name() const { return m_name; }

    // Runs statements (UTF-8 text; several may be joined with ';').
    void run(const QByteArray& sql)
    {
        if (mysql_real_query(m_admin, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
            throw std::runtime_error(std::string("test site: ") + mysql_error(m_admin));
        do {
            if (MYSQL_RES* r = mysql_store_result(m_admin))
                mysql_free_result(r);
            else if (mysql_field_count(m_admin) != 0)
                throw std::runtime_error(std::string("test site: ") + mysql_error(m_admin));
        } while (mysql_next_result(m_admin) == 0);
        if (mysql_errno(m_admin) != 0)
            throw std::runtime_error(std::string("test site: ") + mysql_error(m_admin));
    }

    // The rows of one query, each column as UTF-8 text ("NULL" for NULL).
    QList<QList<QString>> rows(const QByteArray& sql)
    {
        QList<QList<QString>> out;
        if (mysql_real_query(m_admin, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
            throw std::runtime_error(std::string("test site: ") + mysql_error(m_admin));
        MYSQL_RES* r = mysql_store_result(m_admin);
        if (!r)
            return out;
        const unsigned n = mysql_num_fields(r);
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            const unsigned long* len = mysql_fetch_lengths(r);
            QList<QString> values;
            for (unsigned i = 0; i < n; ++i)
                values.append(row[i] ? QString::fromUtf8(row[i], qsizetype(len[i])) : QStringLiteral("NULL"));
            out.append(values);
        }
        mysql_free_result(r);
        return out;
    }

    QString value(const QByteArray& sql)
    {
        const auto r = rows(sql);
        return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
    }

    // Every row of a table, for "nothing else changed" comparisons.
    QList<QList<QString>> table(const char* name, const char* order)
    {
        return rows(QByteArray("SELECT * FROM `") + name + "` ORDER BY " + order);
    }

    // Connections of the program to this database, other than this fixture's own. A closed
    // connection leaves the server's list a moment after the client lets go of it.
    int connectionsToDatabase()
    {
        const QByteArray sql = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '"
            + m_name + "' AND ID <> CONNECTION_ID()";
        int count = 0;
        QElapsedTimer t;
        t.start();
        do {
            count = value(sql).toInt();
            if (count == 0)
                break;
            QThread::msleep(10);
        } while (t.elapsed() < 2000);
        return count;
    }

private:
    static QByteArray readSource(const char* relative)
    {
        QFile f(QStringLiteral(KORVANE_SOURCE_DIR "/") + QString::fromUtf8(relative));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(std::string("test site: cannot read ") + relative);
        return f.readAll();
    }

    MYSQL* m_admin = nullptr;
    QByteArray m_name;
    QByteArray m_client;
    RemoteSettings m_settings;
};
