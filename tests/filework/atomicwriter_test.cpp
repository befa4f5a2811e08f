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

namespace {

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot, QDir::Name);
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Replaces the writers' write(2) for one test.
struct WriteSeam {
    explicit WriteSeam(atomicfile::WriteFunction fn) { atomicfile::SetWriteFunctionForTests(fn); }
    ~WriteSeam() { atomicfile::SetWriteFunctionForTests(nullptr); }
};

int g_calls = 0;

// The disk fills up part way: the first write takes half, the next finds no room.
qint64 fillingDisk(int fd, const char* data, qint64 size)
{
    if (g_calls++ == 0)
        return ::write(fd, data, size_t(size / 2));
    errno = ENOSPC;
    return -1;
}

// A write that takes nothing and says nothing (what a full disk looks like to some layers).
qint64 silentShortWrite(int, const char*, qint64)
{
    errno = 0;
    return 0;
}

qint64 ioError(int, const char*, qint64)
{
    errno = EIO;
    return -1;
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

// One whole write through a writer; the commit's result.
bool writeThrough(AtomicFileWriter& writer, const QByteArray& bytes)
{
    return writer.open() && writer.write(bytes.constData(), bytes.size()) && writer.commit();
}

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

TEST(AtomicWriter, DiskFillingDuringTheSaveIsReportedAsFullAndKeepsTheOldFile)
{
    const struct {
        const char* name;
        atomicfile::WriteFunction write;
        bool diskFull;
    } cases[] = {
        {"short write then ENOSPC", &fillingDisk, true},
        {"write taking nothing without a reason", &silentShortWrite, true},
        {"input/output error", &ioError, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("QManage.txt"));
        writeBytes(path, "old");
        g_calls = 0;
        QString error;
        {
            WriteSeam seam(c.write);
            EXPECT_FALSE(WriteFileAtomically(path, QByteArray(4096, 'n'), &error)) << c.name;
        }
        EXPECT_EQ(readBytes(path), "old") << c.name;
        EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("QManage.txt")}) << c.name;
        EXPECT_EQ(error.contains(QStringLiteral("磁盘已满")), c.diskFull)
            << c.name << ": " << error.toStdString();
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_NE(error, QStringLiteral("Unknown error")) << c.name;
    }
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

TEST(AtomicWriter, PiecesAppearOnlyOnCommitAndAnAbandonedWriteLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.bin"));
    writeBytes(path, "old");
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("abc", 3));
        ASSERT_TRUE(writer.write("def", 3));
        EXPECT_EQ(readBytes(path), "old");
        QString error;
        ASSERT_TRUE(writer.commit(&error)) << error.toStdString();
    }
    EXPECT_EQ(readBytes(path), "abcdef");

    {
        AtomicFileWriter abandoned(path);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("half", 4));
    }
    {
        AtomicFileWriter discarded(dir.filePath(QStringLiteral("new.bin")));
        ASSERT_TRUE(discarded.open());
        ASSERT_TRUE(discarded.write("half", 4));
        discarded.discard();
        EXPECT_FALSE(discarded.commit());
    }
    EXPECT_EQ(readBytes(path), "abcdef");
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("copy.bin")});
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

// The last step can still fail (here a folder took the name meanwhile): the target is left as
// it is and the temporary file goes with the failure.
TEST(AtomicWriter, FailedRenameRemovesTheTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.write("new", 3));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    QString error;
    EXPECT_FALSE(writer.commit(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(namesIn(path), QStringList{QStringLiteral("inside")});
}

// Another program wrote to the file after it was read: the commit leaves that program's bytes
// and says why, and nothing of the write remains.
TEST(AtomicWriter, CommitRefusesAFileChangedSinceItWasRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MonGen.txt"));
    writeBytes(path, "read");
    const FileStamp read = FileStampOf(path);
    ASSERT_TRUE(read.valid());

    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        QByteArray after;
    } const cases[] = {
        {"appended", [&] { QFile f(path); f.open(QIODevice::Append); f.write("+more"); }, "read+more"},
        {"replaced by a file of the same size",
         [&] { ::unlink(QFile::encodeName(path).constData()); writeBytes(path, "othr"); }, "othr"},
        {"removed", [&] { ::unlink(QFile::encodeName(path).constData()); }, "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path, "read");
        AtomicFileWriter writer(path);
        writer.requireUnchanged(FileStampOf(path));
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("new", 3));
        c.meanwhile();
        EXPECT_FALSE(writer.commit());
        EXPECT_TRUE(writer.changedMeanwhile());
        EXPECT_EQ(readBytes(path), c.after);
        EXPECT_LE(namesIn(dir.path()).size(), 1);
    }

    // Unchanged, it goes through.
    writeBytes(path, "read");
    AtomicFileWriter writer(path);
    writer.requireUnchanged(FileStampOf(path));
    EXPECT_TRUE(writeThrough(writer, "new"));
    EXPECT_FALSE(writer.changedMeanwhile());
    EXPECT_EQ(readBytes(path), "new");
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
