// Writing the batch-generate window's files.
#include "common/gbk.h"
#include "textutil/batchgenerate.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using gbk::lit;

namespace {

// Lists files and folders alike, hidden ones included, sorted by name. A leftover temporary file
// or a file named only ".txt" therefore shows up in the comparison.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Each test gets its own new temporary folder, which is removed with the fixture.
class GenerateTextFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(GenerateTextFilesTest, WritesOneGbkFilePerNameIncludingEmptyLines)
{
    const QByteArray content = lit("内容\r\n第二行");
    // The names are split at CR LF. The empty line becomes a file named just ".txt", and the test
    // expects exactly these three files, each holding the content bytes unchanged.
    const QStringList failed =
        textutil::GenerateTextFiles(dir.path(), lit("a\r\n\r\n文件\r\n"), content);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(entries(dir.path()),
              (QStringList{QStringLiteral(".txt"), QStringLiteral("a.txt"),
                           QString::fromUtf8("文件.txt")}));
    for (const QString& name : entries(dir.path()))
        EXPECT_EQ(readBytes(path(name)), content) << name.toStdString();
}

TEST_F(GenerateTextFilesTest, ReplacesAnExistingFileAndLeavesNoTemporaryFile)
{
    // The old content is longer than "new", so a write that did not truncate the file would leave
    // its tail behind.
    QFile old(path(QStringLiteral("a.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer content");
    old.close();

    EXPECT_TRUE(textutil::GenerateTextFiles(dir.path(), "a", "new").isEmpty());
    EXPECT_EQ(readBytes(path(QStringLiteral("a.txt"))), QByteArray("new"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.txt")});
}

TEST_F(GenerateTextFilesTest, EmptyContentWritesEmptyFiles)
{
    EXPECT_TRUE(textutil::GenerateTextFiles(dir.path(), "a", QByteArray()).isEmpty());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("a.txt"))));
    EXPECT_EQ(readBytes(path(QStringLiteral("a.txt"))), QByteArray());
}

TEST_F(GenerateTextFilesTest, MissingFolderIsNotCreatedAndEveryNameIsReported)
{
    const QString missing = path(QStringLiteral("missing"));
    // With the folder missing, each name is reported with ".txt" added, in input order, and the
    // folder is not created.
    const QStringList failed = textutil::GenerateTextFiles(missing, "a\r\nb", "x");
    EXPECT_EQ(failed, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(GenerateTextFilesTest, AFailedNameDoesNotStopTheOthers)
{
    // A folder where the file should go cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("b.txt")));
    // The folder named "b.txt" makes only that write fail. "a.txt" and "c.txt" are still written,
    // and the folder is left as it is.
    const QStringList failed = textutil::GenerateTextFiles(dir.path(), "a\r\nb\r\nc", "x");
    EXPECT_EQ(failed, QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(readBytes(path(QStringLiteral("a.txt"))), QByteArray("x"));
    EXPECT_EQ(readBytes(path(QStringLiteral("c.txt"))), QByteArray("x"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("b.txt"))).isDir());
}

} // namespace
