// The atomic writer's POSIX behaviour: modes and owners kept, links followed, a process killed
// part way, flushes of the file and its folder, leftovers of gone processes by their ids.
#include "atomicwritertest.h"
#include "filework/atomicwriter.h"

#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using atomicwritertest::namesIn;
using atomicwritertest::writeThrough;

namespace {

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Counts the writers' flushes (file and folder) for one test.
int g_flushes = 0;
int countedFlush(int fd)
{
    ++g_flushes;
    return ::fsync(fd);
}
struct FlushCounter {
    FlushCounter()
    {
        g_flushes = 0;
        atomicfile::SetFlushFunctionForTests(&countedFlush);
    }
    ~FlushCounter() { atomicfile::SetFlushFunctionForTests(nullptr); }
};

} // namespace

TEST(AtomicWriter, ReplacesContentKeepingModeAndLeavingNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    writeBytes(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    QString error;
    ASSERT_TRUE(WriteFileAtomically(path, "new content", &error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), "new content");
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("Config.ini")});
}

TEST(AtomicWriter, NewFileGetsTheUsualModeAndMissingFolderIsAnError)
{
    QTemporaryDir dir;
    const mode_t mask = ::umask(022);
    const QString path = dir.filePath(QStringLiteral("新建.txt"));
    EXPECT_TRUE(WriteFileAtomically(path, "x"));
    EXPECT_EQ(statOf(path).st_mode & 07777, 0644u);
    ::umask(mask);

    QString error;
    EXPECT_FALSE(WriteFileAtomically(dir.filePath(QStringLiteral("missing/a.txt")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// A reader that had the file open keeps reading the old bytes: the new content arrives under
// the name as a new file, never over the old one in place.
TEST(AtomicWriter, ReaderOpenedBeforeTheWriteStillReadsTheOldContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    writeBytes(path, "old content that is long");
    QFile reader(path);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(reader.readAll(), "old content that is long");
    EXPECT_EQ(readBytes(path), "new");
}

TEST(AtomicWriter, RootSavingAUsersFileKeepsItsOwnerGroupAndSetGroupIdBit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand a file to another owner";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M2Server.exe"));
    writeBytes(path, "old");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(native.constData(), 02750), 0);

    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 02750u);
}

TEST(AtomicWriter, LinksAreFollowedAndALoopIsRefused)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString first = dir.filePath(QStringLiteral("first.txt"));
    const QString second = dir.filePath(QStringLiteral("second.txt"));
    writeBytes(real, "old");
    ASSERT_TRUE(QFile::link(QStringLiteral("real.txt"), second));  // relative to its folder
    ASSERT_TRUE(QFile::link(second, first));
    ASSERT_TRUE(WriteFileAtomically(first, "new"));
    EXPECT_EQ(readBytes(real), "new");
    EXPECT_TRUE(S_ISLNK(statOf(first).st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(second).st_mode));

    const QString loopA = dir.filePath(QStringLiteral("loopA"));
    const QString loopB = dir.filePath(QStringLiteral("loopB"));
    ASSERT_TRUE(QFile::link(loopB, loopA));
    ASSERT_TRUE(QFile::link(loopA, loopB));
    QString error;
    EXPECT_FALSE(WriteFileAtomically(loopA, "new", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("循环"))) << error.toStdString();
    EXPECT_TRUE(S_ISLNK(statOf(loopA).st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(loopB).st_mode));
}

// A save killed part way (the program crashing or being ended) leaves the old file and no
// temporary file beside it.
TEST(AtomicWriter, KilledBeforeTheCommitLeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    writeBytes(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter writer(path);
        if (writer.open())
            writer.write("new bytes", 9);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("Config.ini")});
}

// NewFile::Unflushed names a new file without waiting for the disk; a file that exists, when the
// writer opens or by the commit, is replaced as always: flushed, then the folder flushed. The
// default flushes new files too, and a write that is not committed leaves nothing either way.
TEST(AtomicWriter, UnflushedNewFilesAreNamedAtOnceAndExistingFilesStillReplacedFlushed)
{
    QTemporaryDir dir;
    FlushCounter flushes;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    {
        AtomicFileWriter writer(fresh, AtomicFileWriter::NewFile::Unflushed);
        ASSERT_TRUE(writeThrough(writer, "new"));
    }
    EXPECT_EQ(readBytes(fresh), "new");
    EXPECT_EQ(g_flushes, 0);
    EXPECT_EQ(statOf(fresh).st_mode & 0777, 0666u & ~mask);

    struct Case {
        const char* what;
        AtomicFileWriter::NewFile newFile;
        bool existsAtOpen;
        bool appearsBeforeCommit;
    };
    const Case cases[] = {
        {"unflushed, file there at open", AtomicFileWriter::NewFile::Unflushed, true, false},
        {"unflushed, file made before the commit", AtomicFileWriter::NewFile::Unflushed, false, true},
        {"flushed new file", AtomicFileWriter::NewFile::Flushed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromUtf8(c.what));
        if (c.existsAtOpen)
            writeBytes(path, "old");
        g_flushes = 0;
        AtomicFileWriter writer(path, c.newFile);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("new", 3));
        if (c.appearsBeforeCommit)
            writeBytes(path, "someone else's");
        ASSERT_TRUE(writer.commit());
        EXPECT_EQ(readBytes(path), "new");
        EXPECT_EQ(g_flushes, 2);
    }

    const QString abandoned = dir.filePath(QStringLiteral("abandoned.txt"));
    {
        AtomicFileWriter writer(abandoned, AtomicFileWriter::NewFile::Unflushed);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("half", 4));
    }
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_EQ(namesIn(dir.path()).size(), 4);
}

namespace {

// The id of a process that has ended (and been reaped).
pid_t goneProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void setModified(const QString& path, time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace

// Leftovers are ours by name and removed when their process is gone, or when the process now
// holding the id started after they were written; anything else stays.
TEST(AtomicWriter, StaleTemporariesOfGoneProcessesAreRemovedOthersKept)
{
    QTemporaryDir dir;
    const QString gone = QString::number(goneProcess());
    const QString mine = QString::number(::getpid());
    const QString parent = QString::number(::getppid());
    const QString prefix = QLatin1String(atomicfile::kTemporaryPrefix);

    writeBytes(dir.filePath(prefix + gone + QStringLiteral("-a1-MonGen.txt")), "half");
    QDir().mkpath(dir.filePath(prefix + gone + QStringLiteral("-b2-NewServer/Mir200")));
    writeBytes(dir.filePath(prefix + gone + QStringLiteral("-b2-NewServer/Mir200/x.txt")), "x");
    const QString oldMine = dir.filePath(prefix + mine + QStringLiteral("-c3-old.txt"));
    writeBytes(oldMine, "before this run");
    setModified(oldMine, 1000000000);
    const QStringList kept = {
        prefix + mine + QStringLiteral("-d4-now.txt"),       // this run's own
        prefix + parent + QStringLiteral("-e5-busy.txt"),    // a running process's
        QStringLiteral(".MonGen.txt.tmp12ab"),               // not ours
        prefix + QStringLiteral("x-f6-notapid.txt"),
        QStringLiteral("MonGen.txt"),
    };
    for (const QString& name : kept)
        writeBytes(dir.filePath(name), "keep");

    EXPECT_EQ(atomicfile::RemoveStaleTemporaries(dir.path()), 3);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(namesIn(dir.path()), expected);

    // The writers clear a folder before their first write there.
    QTemporaryDir other;
    writeBytes(other.filePath(prefix + gone + QStringLiteral("-a1-Config.ini")), "half");
    ASSERT_TRUE(WriteFileAtomically(other.filePath(QStringLiteral("Config.ini")), "whole"));
    EXPECT_EQ(namesIn(other.path()), QStringList{QStringLiteral("Config.ini")});

    const QString sibling = atomicfile::TemporarySiblingPath(other.filePath(QStringLiteral("新端")));
    EXPECT_TRUE(QFileInfo(sibling).fileName().startsWith(prefix + mine + QLatin1Char('-')));
    EXPECT_TRUE(sibling.endsWith(QStringLiteral("-新端")));
    EXPECT_EQ(QFileInfo(sibling).absolutePath(), QFileInfo(other.path()).absoluteFilePath());
}
