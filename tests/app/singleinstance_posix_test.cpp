// One window per user (the hand-over of files to the running window, and a socket that a
// crashed window left behind), where the data folder goes, and ends from outside.
#include "app/singleinstance.h"
#include "app/datafolder.h"
#include "app/endsignals.h"
#include "common/u8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Waits for `future` while the receiving side's events run.
template <typename F> bool waitWhileServing(F handOver)
{
    // handOver runs on a separate thread while this thread keeps serving events, because the
    // listening SingleInstance lives on this thread and can accept and read the connection only
    // through its event loop; called here directly, handOver would have no one answering.
    std::future<bool> done = std::async(std::launch::async, handOver);
    // The future is polled with a zero wait, and each round lets events run for up to 10 ms until
    // handOver has returned.
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // get() yields handOver's own result, or rethrows what it threw.
    return done.get();
}

TEST(SingleInstance, FilesReachTheRunningWindowAndASecondListenerIsRefused)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("window"));
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    // The spy is attached before any hand-over, so every filesReceived emission is counted.
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    // One name holds a space and both hold Chinese characters, so the comparison below shows the
    // list arrives unchanged.
    const QStringList files{dir.filePath(u8("脚本 一.txt")), dir.filePath(u8("二.txt"))};
    SingleInstance second(name);
    EXPECT_TRUE(waitWhileServing([&] { return second.handOver(files); }));
    ASSERT_EQ(received.size(), 1);
    // first() is the first emission and its first() is the signal's only argument, the received
    // file list.
    EXPECT_EQ(received.first().first().toStringList(), files);

    // No files: the window is only brought forward.
    EXPECT_TRUE(waitWhileServing([&] { return second.handOver({}); }));
    // An empty hand-over still counts as an emission, with an empty list.
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received.last().first().toStringList().isEmpty());

    // While the first one lives, nobody else takes the socket.
    SingleInstance third(name);
    // The name is still being listened on by first, so a third listener is refused.
    EXPECT_FALSE(third.listen());
}

TEST(SingleInstance, NoWindowOrAStaleSocketMeansThisStartIsTheWindow)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("window"));
    // Nobody listens on the name yet, so the hand-over fails within its 300 limit and this start
    // must become the window itself.
    EXPECT_FALSE(SingleInstance(name).handOver({dir.filePath(QStringLiteral("a.txt"))}, 300));

    // A socket file nobody listens on, as a killed window leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    // address was zero-filled, so requiring the path to be strictly shorter than sun_path keeps
    // the terminating zero that memcpy does not copy.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(name));

    // The stale file refuses the connection, so the hand-over fails just as with no file at all.
    EXPECT_FALSE(SingleInstance(name).handOver({}, 300));
    SingleInstance window(name);
    // listen succeeds although the socket file already exists, so the stale file is taken over,
    // and a later hand-over reaches this listener.
    EXPECT_TRUE(window.listen());
    QSignalSpy received(&window, &SingleInstance::filesReceived);
    EXPECT_TRUE(waitWhileServing([&] { return SingleInstance(name).handOver({}); }));
    EXPECT_EQ(received.size(), 1);
}

TEST(DataFolder, InstalledBuildTreeAndOverride)
{
    QTemporaryDir dir;
    const QString build = dir.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(build + QStringLiteral("/bin")));
    // An empty CMakeCache.txt in the parent of the program's folder marks build/bin as a build
    // tree, while /usr/bin has no such file.
    QFile cache(build + QStringLiteral("/CMakeCache.txt"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString appData = home + QStringLiteral("/.local/share/korvane");

    const struct {
        const char* what;
        QString program;
        QString override;
        QString expected;
        datafolder::Origin origin;
    } cases[] = {
        {"installed", QStringLiteral("/usr/bin"), QString(), appData, datafolder::Origin::Installed},
        {"build tree", build + QStringLiteral("/bin"), QString(), home + QStringLiteral("/run"),
         datafolder::Origin::BuildTree},
        {"override, installed", QStringLiteral("/usr/bin"), dir.filePath(QStringLiteral("mine")),
         dir.filePath(QStringLiteral("mine")), datafolder::Origin::Override},
        {"relative override", build + QStringLiteral("/bin"), QStringLiteral("data"),
         home + QStringLiteral("/run/data"), datafolder::Origin::Override},
    };
    // The third argument, home/run, is where a build tree or a relative override lands: "data"
    // becomes home/run/data, while an absolute override is kept as it is.
    for (const auto& c : cases) {
        const datafolder::Choice choice =
            datafolder::choose(c.program, c.override, home + QStringLiteral("/run"), appData);
        // Streaming c.what names the failing case in the test output.
        EXPECT_EQ(choice.startDirectory, c.expected) << c.what;
        EXPECT_EQ(choice.origin, c.origin) << c.what;
    }
}

// On Windows the data folder lies beside the program, as a portable tool's does; a program
// installed under Program Files (in any letter case) keeps it in AppData instead.
TEST(DataFolder, WindowsKeepsItBesideTheProgramUnlessUnderProgramFiles)
{
    const QString appData = QStringLiteral("C:/Users/mir/AppData/Roaming/korvane");
    // The Program Files roots are given with backslashes while the cases use forward slashes, so
    // the match has to treat both separators alike.
    const datafolder::WindowsFolders windows{
        true, {QStringLiteral("C:\\Program Files"), QStringLiteral("C:\\Program Files (x86)")}};
    const struct {
        const char* what;
        QString program;
        QString override;
        QString expected;
        datafolder::Origin origin;
    } cases[] = {
        {"portable on D:", QStringLiteral("D:/工具/Korvane"), QString(), QStringLiteral("D:/工具/Korvane"),
         datafolder::Origin::BesideProgram},
        {"on a share", QStringLiteral("//server/tools/Korvane"), QString(),
         QStringLiteral("//server/tools/Korvane"), datafolder::Origin::BesideProgram},
        {"Program Files", QStringLiteral("C:/Program Files/Korvane"), QString(), appData,
         datafolder::Origin::Installed},
        {"Program Files (x86), other case", QStringLiteral("c:/program files (x86)/Korvane"), QString(),
         appData, datafolder::Origin::Installed},
        {"a look-alike name is not Program Files", QStringLiteral("C:/Program Files Tools/Korvane"),
         QString(), QStringLiteral("C:/Program Files Tools/Korvane"), datafolder::Origin::BesideProgram},
    };
    // "c:/program files (x86)" still counts as installed despite its case, while "Program Files
    // Tools" is no match, so a root must match a whole folder name rather than a prefix.
    for (const auto& c : cases) {
        const datafolder::Choice choice = datafolder::choose(
            c.program, c.override, QStringLiteral("D:/Korvane"), appData, windows);
        EXPECT_EQ(choice.startDirectory, c.expected) << c.what;
        EXPECT_EQ(choice.origin, c.origin) << c.what;
    }
}

} // namespace

namespace {

TEST(EndSignals, ATerminationBecomesAnEventOfTheLoop)
{
    // The spy is attached before the signal is raised, so the emission cannot be missed.
    EndSignals ends;
    QSignalSpy spy(&ends, &EndSignals::endRequested);
    ::raise(SIGTERM); // would end the test program if it were not caught
    // QTRY keeps the event loop running for up to 2000 ms, since the signal arrives through the
    // loop rather than within raise().
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 2000);
    // The emitted argument is the number of the signal that was caught.
    EXPECT_EQ(spy.first().first().toInt(), SIGTERM);
}

} // namespace
