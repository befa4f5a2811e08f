// The atomic writer on every system: a disk that fills, pieces that appear only on the commit,
// a commit that fails or finds the file changed. The POSIX-only behaviour (modes, owners, links,
// a killed process) is in atomicwriter_posix_test.cpp.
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

using atomicwritertest::namesIn;
using atomicwritertest::writeThrough;

namespace {

// Replaces the writers' write call for one test.
struct WriteSeam {
    explicit WriteSeam(atomicfile::WriteFunction fn) { atomicfile::SetWriteFunctionForTests(fn); }
    ~WriteSeam() { atomicfile::SetWriteFunctionForTests(nullptr); }
};

int g_calls = 0;

// The disk fills up part way: the first write takes half, the next finds no room.
qint64 fillingDisk(int fd, const char* data, qint64 size)
{
    if (g_calls++ == 0)
        return atomicfile::SystemWrite(fd, data, size / 2);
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

} // namespace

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
         [&] { QFile::remove(path); writeBytes(path, "othr"); }, "othr"},
        {"removed", [&] { QFile::remove(path); }, "<missing>"},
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


