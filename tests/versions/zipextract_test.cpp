#include "common/gbk.h"
#include "common/u8.h"
#include "versions/zipextract.h"
#include "ziptestarchive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using versions::ExtractArchive;
using versions::ExtractOptions;

namespace {

// A sandbox holding the archive and the target folder side by side, so a write that escapes
// the target shows up as an extra entry of the sandbox.
struct Sandbox {
    QTemporaryDir dir;
    QString zip() const { return dir.filePath(QStringLiteral("test.zip")); }
    QString target() const { return dir.filePath(QStringLiteral("target")); }
    QString at(const QString& relative) const { return target() + QLatin1Char('/') + relative; }
};

QStringList failedNames(const filework::JobReport& report)
{
    QStringList names;
    for (const auto& failed : report.failed)
        names << failed.path;
    return names;
}

QByteArray bigScript(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += gbk::lit("#IF\r\nCHECKLEVEL 10\r\n#ACT\r\nGIVE 金币 ") + QByteArray::number(i) + "\r\n";
    return text;
}

// The same archive comes out the same through every path: whole-entry inflation, the streamed
// inflation of large entries, one worker or several.
struct PathCase {
    const char* label;
    ExtractOptions options;
};

class ExtractPaths : public testing::TestWithParam<PathCase> {};

TEST_P(ExtractPaths, UnpacksNamesFoldersAndContentByteForByte)
{
    Sandbox box;
    const QByteArray script = bigScript(20000);
    ASSERT_TRUE(writeTestZip(box.zip(), {
        {"Mir200/", {}, false},
        {gbk::lit("Mir200/Envir/测试脚本.txt"), script},
        {"Mir200/Envir/stored.txt", "plain bytes\r\n", false},
        {u8("Mir200/Envir/统一码.txt").toUtf8(), "utf8 flagged", true, true},
        {"Mir200\\Envir\\back.txt", "backslashes", true},
        {"Mud2/DB/", {}, false},
        {"Mir200/empty.txt", {}, false},
    }));
    qint64 lastBytes = 0;
    const auto report = ExtractArchive(box.zip(), box.target(), GetParam().options,
                                       [&](const filework::JobProgress& p) { lastBytes = p.bytesDone; });
    EXPECT_TRUE(report.ok()) << versions::DescribeExtractFailures(report).toStdString();
    EXPECT_EQ(treeOf(box.target()),
              (QStringList{u8("Mir200/"), u8("Mir200/Envir/"), u8("Mir200/Envir/back.txt"),
                           u8("Mir200/Envir/stored.txt"), u8("Mir200/Envir/测试脚本.txt"),
                           u8("Mir200/Envir/统一码.txt"), u8("Mir200/empty.txt"), u8("Mud2/"), u8("Mud2/DB/")}));
    EXPECT_EQ(readBytes(box.at(u8("Mir200/Envir/测试脚本.txt"))), script);
    EXPECT_EQ(readBytes(box.at(u8("Mir200/Envir/stored.txt"))), QByteArray("plain bytes\r\n"));
    EXPECT_EQ(readBytes(box.at(u8("Mir200/Envir/back.txt"))), QByteArray("backslashes"));
    const qint64 total = script.size() + 13 + 12 + 11;
    EXPECT_EQ(report.bytesDone, total);
    EXPECT_EQ(lastBytes, total);
}

INSTANTIATE_TEST_SUITE_P(
    Zip, ExtractPaths,
    testing::Values(PathCase{"whole", {}}, PathCase{"streamed", {0, 0}}, PathCase{"serial", {qint64(64) << 20, 1}}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.label); });

// An engine package spells "Mir200/Envir" while the version on disk has "mir200/envir" and a
// "MAPINFO.TXT": the files land in the existing folders and replace the existing file, and no
// differently-cased twin appears.
TEST(Extract, ReusesExistingFoldersAndFilesIgnoringCase)
{
    Sandbox box;
    writeFileIn(box.at(u8("mir200/envir/MAPINFO.TXT")), "old");
    writeFileIn(box.at(u8("mir200/envir/keep.txt")), "mine");
    ASSERT_TRUE(writeTestZip(box.zip(), {{"Mir200/", {}, false},
                                         {"Mir200/Envir/MapInfo.txt", "new map info"},
                                         {"Mir200/Envir/QuestDiary/a.txt", "a"}}));
    const auto report = ExtractArchive(box.zip(), box.target());
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(treeOf(box.target()),
              (QStringList{u8("mir200/"), u8("mir200/envir/"), u8("mir200/envir/MAPINFO.TXT"),
                           u8("mir200/envir/QuestDiary/"), u8("mir200/envir/QuestDiary/a.txt"),
                           u8("mir200/envir/keep.txt")}));
    EXPECT_EQ(readBytes(box.at(u8("mir200/envir/MAPINFO.TXT"))), QByteArray("new map info"));
    EXPECT_EQ(readBytes(box.at(u8("mir200/envir/keep.txt"))), QByteArray("mine"));
}

// Names that would write outside the target, and links, are refused and named in the report;
// the good entries beside them are extracted and nothing appears outside the target.
TEST(Extract, RefusesEntriesThatLeaveTheTarget)
{
    const QList<TestEntry> hostile = {
        {"../x", "climb"},
        {"/abs", "absolute"},
        {"C:\\x", "drive"},
        {"C:x", "drive relative"},
        {"a\\..\\..\\x", "climb with backslashes"},
        {"ok/../../y", "climb later"},
        {"\\\\host\\share\\z", "unc"},
        {"link", "/etc/passwd", true, false, true},
    };
    for (const TestEntry& bad : hostile) {
        SCOPED_TRACE(bad.name.toStdString());
        Sandbox box;
        ASSERT_TRUE(writeTestZip(box.zip(), {{"good.txt", "good"}, bad, {"after.txt", "after"}}));
        const auto report = ExtractArchive(box.zip(), box.target());
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(failedNames(report), QStringList{QString::fromUtf8(bad.name)});
        EXPECT_FALSE(report.failed.value(0).reason.isEmpty());
        EXPECT_EQ(treeOf(box.target()), (QStringList{u8("after.txt"), u8("good.txt")}));
        EXPECT_EQ(treeOf(box.dir.path()), (QStringList{u8("target/"), u8("target/after.txt"),
                                                       u8("target/good.txt"), u8("test.zip")}));
        EXPECT_NE(versions::DescribeExtractFailures(report).indexOf(QString::fromUtf8(bad.name)), -1);
    }
}

// A damaged entry never replaces a good file and leaves no temporary file; the entries around
// it still come out.
TEST(Extract, DamagedEntriesLeaveTheOldFileAndNoRemains)
{
    const QByteArray script = bigScript(500);
    struct Case {
        const char* label;
        TestEntry entry;
        ExtractOptions options;
    } cases[] = {
        {"wrong crc, whole", {"Mir200/x.txt", script, true, false, false, 0x12345678u}, {}},
        {"wrong crc, streamed", {"Mir200/x.txt", script, true, false, false, 0x12345678u}, {0, 0}},
        {"wrong crc, stored", {"Mir200/x.txt", script, false, false, false, 0x12345678u}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sandbox box;
        writeFileIn(box.at(u8("Mir200/x.txt")), "the old script");
        ASSERT_TRUE(writeTestZip(box.zip(), {{"Mir200/a.txt", "a"}, c.entry, {"Mir200/b.txt", "b"}}));
        const auto report = ExtractArchive(box.zip(), box.target(), c.options);
        EXPECT_EQ(failedNames(report), QStringList{u8("Mir200/x.txt")});
        EXPECT_EQ(readBytes(box.at(u8("Mir200/x.txt"))), QByteArray("the old script"));
        EXPECT_EQ(treeOf(box.target()),
                  (QStringList{u8("Mir200/"), u8("Mir200/a.txt"), u8("Mir200/b.txt"), u8("Mir200/x.txt")}));
    }
}

// Deflate data that is not deflate data: every inflation path reports it.
TEST(Extract, CorruptDeflateStreamIsReported)
{
    for (const ExtractOptions& options : {ExtractOptions{}, ExtractOptions{0, 0}}) {
        Sandbox box;
        ASSERT_TRUE(writeTestZip(box.zip(), {{"a.txt", "alpha"}, {"b.txt", bigScript(200)}}));
        QByteArray bytes = readBytes(box.zip());
        // b.txt's data starts right after its name in the local header; 0xff there is a
        // block of the reserved type.
        const qsizetype at = bytes.indexOf("b.txt") + 5;
        for (qsizetype i = at; i < at + 16; ++i)
            bytes[i] = char(0xff);
        writeFileIn(box.zip(), bytes);
        const auto report = ExtractArchive(box.zip(), box.target(), options);
        EXPECT_EQ(failedNames(report), QStringList{u8("b.txt")});
        EXPECT_EQ(treeOf(box.target()), QStringList{u8("a.txt")});
    }
}

// An archive cut short (its directory lost) or not an archive at all fails as a whole, says
// so, and writes nothing.
TEST(Extract, UnreadableArchivesFailAsAWhole)
{
    Sandbox box;
    ASSERT_TRUE(writeTestZip(box.zip(), {{"a.txt", bigScript(300)}, {"b.txt", "b"}}));
    const QByteArray whole = readBytes(box.zip());
    for (const QByteArray& bytes : {whole.left(whole.size() / 2), QByteArray("not a zip"), QByteArray()}) {
        writeFileIn(box.zip(), bytes);
        const auto report = ExtractArchive(box.zip(), box.target());
        EXPECT_FALSE(report.ok());
        EXPECT_FALSE(report.error.isEmpty());
        EXPECT_TRUE(treeOf(box.target()).isEmpty());
    }
    const auto missing = ExtractArchive(box.dir.filePath(QStringLiteral("none.zip")), box.target());
    EXPECT_FALSE(missing.error.isEmpty());
}

// A folder that cannot be made because a file holds its name fails the entries below it only.
TEST(Extract, FileInTheWayOfAFolderFailsOnlyItsEntries)
{
    Sandbox box;
    writeFileIn(box.at(u8("Envir")), "a file, not a folder");
    ASSERT_TRUE(writeTestZip(box.zip(), {{"Envir/a.txt", "a"}, {"other.txt", "o"}}));
    const auto report = ExtractArchive(box.zip(), box.target());
    EXPECT_EQ(failedNames(report), QStringList{u8("Envir/a.txt")});
    EXPECT_EQ(readBytes(box.at(u8("Envir"))), QByteArray("a file, not a folder"));
    EXPECT_EQ(readBytes(box.at(u8("other.txt"))), QByteArray("o"));
}

// Names that differ only in letter case are one file on Windows: the later entry is the one
// the archive leaves, whatever order the workers finish in.
TEST(Extract, LaterEntryWinsOverSameNameInOtherCase)
{
    Sandbox box;
    ASSERT_TRUE(writeTestZip(box.zip(), {{"Map/a.txt", "first"}, {"MAP/A.TXT", "second"}}));
    const auto report = ExtractArchive(box.zip(), box.target());
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(treeOf(box.target()), (QStringList{u8("Map/"), u8("Map/a.txt")}));
    EXPECT_EQ(readBytes(box.at(u8("Map/a.txt"))), QByteArray("second"));
}

// A cancelled run writes no file, half or whole.
TEST(Extract, CancelledBeforeWritingLeavesNothing)
{
    Sandbox box;
    ASSERT_TRUE(writeTestZip(box.zip(), {{"a/b.txt", bigScript(1000)}, {"c.txt", "c"}}));
    const std::atomic<bool> cancel{true};
    const auto report = ExtractArchive(box.zip(), box.target(), {}, {}, &cancel);
    EXPECT_TRUE(report.cancelled);
    for (const QString& entry : treeOf(box.target()))
        EXPECT_TRUE(entry.endsWith(QLatin1Char('/'))) << entry.toStdString();
}

} // namespace
