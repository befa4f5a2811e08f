// The download facility against local HTTP, HTTPS and FTP servers.
#include "remote/downloader.h"

#include "download_servers.h"
#include "support/testfiles.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Each record is one transferEvent as the signal delivered it: the event code, the value it
// carried, and bytesDone() read at that moment. Reading bytesDone() at each event is what lets the
// progress check test that the count never goes back.
struct Seen {
    int event;
    qint64 value;
    qint64 bytesDone;
};

class DownloadNet : public ::testing::Test {
protected:
    // Starts the servers once for the whole suite and gives them fixed files. Each test makes its
    // own Downloader and its own temporary folder.
    static void SetUpTestSuite()
    {
        servers = new DownloadServers;
        // 300 * 1024 = 307200 random bytes, so a transfer that alters, drops or translates any
        // byte fails the byte-for-byte comparison.
        QByteArray binary(300 * 1024, '\0');
        for (char& c : binary)
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        payload = new QByteArray(binary);
        servers->put(QStringLiteral("tool.exe"), *payload);
        // The same bytes under a second name, used by the "ftp transfer cut" failure case.
        servers->put(QStringLiteral("cut_tool.exe"), *payload);
        servers->put(QStringLiteral("notes.txt"), QByteArray("line 1\nline 2\n"));
        // A zero-length file for the test that a transfer of nothing still sends its start and end
        // events.
        servers->put(QStringLiteral("empty.bin"), QByteArray());
    }
    static void TearDownTestSuite()
    {
        delete servers;
        delete payload;
    }
    // ok() is true only when the http, https and ftp ports all came back above zero, so each test
    // stops here if any server is missing.
    void SetUp() override { ASSERT_TRUE(servers->ok()) << "local servers did not start"; }

    QString target(const QString& name) const { return dir.filePath(name); }

    DownloadSettings settingsFor(const QString& address, const QString& name)
    {
        DownloadSettings s;
        s.direction = DownloadSettings::kDownload;
        s.sourceAddress = address;
        s.targetPath = target(name);
        return s;
    }

    // Runs one transfer to its end event and returns every event the signal delivered.
    QList<Seen> run(Downloader& d, DownloadSettings s, QList<Seen>* viaHandler = nullptr)
    {
        // The signal connection below uses d as its context object, so the lambda runs on this
        // thread while waitUntil spins the event loop.
        QList<Seen> seen;
        QObject::connect(&d, &Downloader::transferEvent, &d, [&](int e, qint64 v) {
            seen.append({e, v, d.bytesDone()});
        });
        if (viaHandler)
            s.eventHandler = [&, viaHandler](int e, qint64 v) { viaHandler->append({e, v, 0}); };
        EXPECT_TRUE(d.start(s)) << d.lastError().toStdString();
        // Code 4 is the end event that every test here expects last. Without it the wait gives up
        // after the default 20000 ms and the expectation fails.
        EXPECT_TRUE(waitUntil([&] { return !seen.isEmpty() && seen.last().event == 4; }));
        // The lambda holds a reference to the local list, so its connection must be cut before the
        // list goes out of scope.
        QObject::disconnect(&d, &Downloader::transferEvent, nullptr, nullptr);
        return seen;
    }

    static DownloadServers* servers;
    static QByteArray* payload;
    // tmp is declared before dir, so the folder exists when dir is built from its path.
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
};

// The suite-wide pointers stay null until SetUpTestSuite runs and are deleted in
// TearDownTestSuite.
DownloadServers* DownloadNet::servers = nullptr;
QByteArray* DownloadNet::payload = nullptr;

TEST_F(DownloadNet, DeliversTheFileWithStartProgressAndEndEvents)
{
    struct Case {
        const char* what;
        QString address;
        qint64 announced;  // the total the start event carries
    };
    const qint64 size = payload->size();
    // The chunked case sends no length, so its start event announces 0 rather than the payload
    // size.
    const QList<Case> cases = {
        {"http", servers->http(QStringLiteral("/files/tool.exe")), size},
        {"ftp", servers->ftp(QStringLiteral("/tool.exe")), size},
        {"http redirect", servers->http(QStringLiteral("/redirect/tool.exe")), size},
        {"http without length", servers->http(QStringLiteral("/chunked/tool.exe")), 0},
        {"https, redirected within https", servers->https(QStringLiteral("/to-https/tool.exe")), size},
        {"http redirected to ftp", servers->http(QStringLiteral("/to-ftp/tool.exe")), size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Downloader d;
        d.setCaFile(servers->httpsCa());
        QList<Seen> handled;
        const QList<Seen> seen = run(d, settingsFor(c.address, QStringLiteral("tool.exe")), &handled);
        // At least one start event, one progress event and one end event.
        ASSERT_GE(seen.size(), 3);
        EXPECT_EQ(seen.first().event, 3);
        EXPECT_EQ(seen.first().value, c.announced);
        EXPECT_EQ(seen.last().event, 4);
        EXPECT_EQ(seen.last().value, 0);
        int progress = 0;
        qint64 last = 0;
        // mid(1, size - 2) keeps only the events between the first and the last. For example, 5
        // events leave indices 1 to 3, and each must be a progress event (16).
        for (const Seen& s : seen.mid(1, seen.size() - 2)) {
            EXPECT_EQ(s.event, 16);
            EXPECT_GE(s.bytesDone, last);
            last = s.bytesDone;
            ++progress;
        }
        EXPECT_GE(progress, 1);
        // After the end event the count equals the full 307200 bytes, whatever the protocol or
        // redirect.
        EXPECT_EQ(d.bytesDone(), size);
        EXPECT_TRUE(d.lastSucceeded());
        EXPECT_EQ(readBytes(target(QStringLiteral("tool.exe"))), *payload);
        // entriesOf includes hidden names, so this also proves that no temporary file was left
        // beside the target.
        EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("tool.exe")});
        // A fetched tool is a file like any other in the folder, not a private one.
        QFile made(target(QStringLiteral("made.exe")));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.close();
        EXPECT_EQ(QFile::permissions(target(QStringLiteral("tool.exe"))), made.permissions());
        made.remove();
        // The settings' event handler hears the same events, in the same order.
        ASSERT_EQ(handled.size(), seen.size());
        for (int i = 0; i < seen.size(); ++i)
            EXPECT_EQ(handled[i].event, seen[i].event);
        // Removing the file makes the next case write it again, so its content check cannot pass
        // on this case's file.
        QFile::remove(target(QStringLiteral("tool.exe")));
    }
}

TEST_F(DownloadNet, AnEmptyFileStillStartsAndEnds)
{
    Downloader d;
    const QList<Seen> seen = run(d, settingsFor(servers->http(QStringLiteral("/files/empty.bin")),
                                                QStringLiteral("empty.bin")));
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.first().event, 3);
    EXPECT_EQ(seen.first().value, 0);
    EXPECT_EQ(seen.last().event, 4);
    EXPECT_EQ(seen.last().value, 0);
    // The target must exist as a file even though no bytes arrived.
    EXPECT_TRUE(QFileInfo(target(QStringLiteral("empty.bin"))).isFile());
}

TEST_F(DownloadNet, FailedTransfersAreReportedAndLeaveTheOldFileAlone)
{
    struct Case {
        const char* what;
        QString address;
        // An empty string is contained in any text, so "" only requires that the error text is not
        // empty.
        const char* reasonHolds;
        // Trusting the certificate makes the two https redirect cases fail because of the
        // redirect, not because of the certificate.
        bool trusted = false; // the HTTPS server's certificate is trusted
    };
    const QList<Case> cases = {
        {"http 404", servers->http(QStringLiteral("/files/missing.exe")), "404"},
        {"server stops mid-transfer", servers->http(QStringLiteral("/truncated/200000")), ""},
        {"ftp transfer cut", servers->ftp(QStringLiteral("/cut_tool.exe")), ""},
        {"ftp file missing", servers->ftp(QStringLiteral("/missing.exe")), ""},
        {"https with an unverifiable certificate", servers->https(QStringLiteral("/files/tool.exe")), ""},
        {"nobody listening", QStringLiteral("http://127.0.0.1:1/tool.exe"), ""},
        // A download begun over https stays there: a redirect may not drop the encryption.
        {"https redirected to http", servers->https(QStringLiteral("/to-http/tool.exe")), "", true},
        {"https redirected to ftp", servers->https(QStringLiteral("/to-ftp/tool.exe")), "", true},
        // Answers libcurl itself takes for success.
        {"302 without a location", servers->http(QStringLiteral("/no-location")), "302"},
        {"300 with a body", servers->http(QStringLiteral("/status/300")), "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A tool fetched earlier must survive a failed fetch of the same name.
        QFile old(target(QStringLiteral("tool.exe")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        Downloader d;
        if (c.trusted)
            d.setCaFile(servers->httpsCa());
        const QList<Seen> seen = run(d, settingsFor(c.address, QStringLiteral("tool.exe")));
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.last().event, 4);
        // A nonzero value on the end event marks a failed transfer. Successful transfers end with
        // 0.
        EXPECT_NE(seen.last().value, 0);
        EXPECT_FALSE(d.lastSucceeded());
        EXPECT_FALSE(d.lastError().isEmpty());
        EXPECT_TRUE(d.lastError().contains(QLatin1String(c.reasonHolds))) << d.lastError().toStdString();
        EXPECT_EQ(readBytes(target(QStringLiteral("tool.exe"))), QByteArray("old"));
        // Besides the old file nothing else remains, so no partial or temporary file is left
        // behind.
        EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("tool.exe")});
        QFile::remove(target(QStringLiteral("tool.exe")));
    }
}

TEST_F(DownloadNet, OnlyHttpHttpsAndFtpAddressesAreFetched)
{
    // These cover other schemes, bare paths, a bare name and an empty string. Each must be refused
    // by start() itself.
    const QStringList refused = {
        QStringLiteral("file:///etc/passwd"), QStringLiteral("sftp://127.0.0.1/tool.exe"),
        QStringLiteral("gopher://127.0.0.1/tool.exe"), QStringLiteral("/etc/passwd"),
        QStringLiteral("tool.exe"), QString()};
    for (const QString& address : refused) {
        SCOPED_TRACE(address.toStdString());
        Downloader d;
        int events = 0;
        // There is no context object here, but d dies at the end of each pass, which cuts the
        // connection.
        QObject::connect(&d, &Downloader::transferEvent, [&] { ++events; });
        EXPECT_FALSE(d.start(settingsFor(address, QStringLiteral("x.exe"))));
        EXPECT_FALSE(d.lastError().isEmpty());
        // This gives any queued event a chance to arrive before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(events, 0);
        // A refused start creates no file and no temporary file.
        EXPECT_TRUE(entriesOf(dir.path()).isEmpty());
    }
    Downloader d;
    DownloadSettings upload = settingsFor(servers->http(QStringLiteral("/files/tool.exe")),
                                          QStringLiteral("x.exe"));
    // The direction alone decides here: the address is a valid http file, yet an upload is
    // refused.
    upload.direction = DownloadSettings::kUpload;
    EXPECT_FALSE(d.start(upload));
}

TEST_F(DownloadNet, FtpUsesTheSettingsLogInAndTransferType)
{
    struct Case {
        const char* file;
        int type;
        const char* expected;  // TYPE the server saw: "i" binary, "a" text
    };
    // Type 1 makes even the text file binary, type 0 makes even the .exe text, and type 3 gives
    // text for notes.txt and binary for tool.exe.
    const QList<Case> cases = {{"notes.txt", 1, "i"}, {"notes.txt", 3, "a"}, {"tool.exe", 3, "i"},
                               {"tool.exe", 0, "a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " type " + std::to_string(c.type));
        Downloader d;
        DownloadSettings s = settingsFor(servers->ftp(QStringLiteral("/") + QLatin1String(c.file)),
                                         QLatin1String(c.file));
        // Only the password is set. The server then records the user as "anonymous", as checked
        // after the loop.
        s.ftpPassword = QStringLiteral("tester@example.org");
        s.ftpTransferType = c.type;
        run(d, s);
        EXPECT_TRUE(d.lastSucceeded()) << d.lastError().toStdString();
        // The server's JSON page lists [file, TYPE] pairs. The last pair belongs to the transfer
        // that just ended.
        const QJsonArray types = QJsonDocument::fromJson(servers->fetch(QStringLiteral("/ftp-types"))).array();
        ASSERT_FALSE(types.isEmpty());
        EXPECT_EQ(types.last().toArray().at(0).toString(), QLatin1String(c.file));
        EXPECT_EQ(types.last().toArray().at(1).toString(), QLatin1String(c.expected));
        QFile::remove(target(QLatin1String(c.file)));
    }
    // The log-in is checked once, after all cases, against the most recent entry.
    const QJsonArray logins = QJsonDocument::fromJson(servers->fetch(QStringLiteral("/ftp-logins"))).array();
    ASSERT_FALSE(logins.isEmpty());
    EXPECT_EQ(logins.last().toArray().at(0).toString(), QStringLiteral("anonymous"));
    EXPECT_EQ(logins.last().toArray().at(1).toString(), QStringLiteral("tester@example.org"));
}

TEST_F(DownloadNet, AbortAndDestructionEndARunningTransfer)
{
    // 2,000,000 bytes at 80 KiB/s would take 25 s: a transfer that is not ended completes
    // and leaves the file, which the checks below catch.
    const QString slow = servers->http(QStringLiteral("/slow/2000000"));
    {
        Downloader d;
        QList<Seen> seen;
        QObject::connect(&d, &Downloader::transferEvent, [&](int e, qint64 v) { seen.append({e, v, 0}); });
        ASSERT_TRUE(d.start(settingsFor(slow, QStringLiteral("slow.bin"))));
        // A second start() while a transfer is running is refused and does not disturb the first.
        EXPECT_FALSE(d.start(settingsFor(slow, QStringLiteral("other.bin"))));  // one at a time
        // The abort must hit a transfer that has already written data, not one still connecting.
        ASSERT_TRUE(waitUntil([&] { return d.bytesDone() > 0; }));
        d.abort();
        ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && seen.last().event == 4; }));
        EXPECT_NE(seen.last().value, 0);
        EXPECT_FALSE(d.lastSucceeded());
        // Neither slow.bin, other.bin nor a hidden partial file is left.
        EXPECT_TRUE(entriesOf(dir.path()).isEmpty());
    }
    int eventsAfter = 0;
    {
        auto d = std::make_unique<Downloader>();
        QObject::connect(d.get(), &Downloader::transferEvent, [&] { ++eventsAfter; });
        ASSERT_TRUE(d->start(settingsFor(slow, QStringLiteral("slow.bin"))));
        ASSERT_TRUE(waitUntil([&] { return d->bytesDone() > 0; }));
        // This flushes events already queued. The counter is then reset, so it counts only what
        // arrives after the destruction.
        QCoreApplication::processEvents();
        eventsAfter = 0;
        // The Downloader is destroyed while its transfer is still running.
        d.reset();
    }
    QCoreApplication::processEvents();
    // No event reaches the connected lambda once the Downloader is gone.
    EXPECT_EQ(eventsAfter, 0);
    EXPECT_TRUE(entriesOf(dir.path()).isEmpty());
}

} // namespace
