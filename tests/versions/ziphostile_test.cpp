// Archives made to hurt: data shared between entries, sizes that lie, directories that point
// past the end; and valid ones an older reader refused (ZIP64, empty). Nothing is written for a
// refused archive or entry, and nothing crashes.
#include "common/u8.h"
#include "filework/writeguard.h"
#include "versions/zipextract.h"
#include "support/links.h"
#include "ziptestarchive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstdlib>
#include <limits>

using versions::ExtractArchive;
using versions::ExtractOptions;

namespace {

// The temporary folder holds test.zip and the target folder side by side, so a write that leaves
// the target shows up beside them. QTemporaryDir removes the folder and everything in it when the
// Box is destroyed.
struct Box {
    QTemporaryDir dir;
    QString zip() const { return dir.filePath(QStringLiteral("test.zip")); }
    QString target() const { return dir.filePath(QStringLiteral("target")); }
    QString at(const QString& relative) const { return target() + QLatin1Char('/') + relative; }
};

// Each outcome becomes one "path: reason" string, in report order, so a failed count check prints
// every refused entry together with its cause.
QStringList reasons(const QList<filework::ItemOutcome>& outcomes)
{
    QStringList out;
    for (const auto& outcome : outcomes)
        out << outcome.path + QStringLiteral(": ") + outcome.reason;
    return out;
}

TEST(ExtractHostile, ArchivesAsATable)
{
    // 4 << 20 is 4,194,304 zero bytes. This is larger than the 1 MiB limit below, which lets the
    // same data serve as the shared blob and as the bomb.
    const QByteArray zeros(4 << 20, '\0');
    QList<RawEntry> shared{{"a.txt", zeros}};
    // The loop adds b.txt through j.txt, nine entries, so together with a.txt there are ten. The
    // first case expects all ten reported failed, each reason containing 重叠.
    for (char c = 'b'; c <= 'j'; ++c)
        shared.append({QByteArray(1, c) + ".txt", zeros, true, {}, 0});
    // A sizeLimit of 1 << 20 is 1,048,576 bytes, below the 4 MiB of zeros. The bomb case must
    // therefore fail as a whole, with no entry listed as failed.
    ExtractOptions oneMegabyte;
    oneMegabyte.sizeLimit = 1 << 20;
    // With the largest qint64 as the limit, the size limit cannot be what refuses the 1 << 52
    // declaration. The error must come from the free-space check instead, whose text contains 剩余.
    ExtractOptions noLimit;
    noLimit.sizeLimit = std::numeric_limits<qint64>::max();
    // A wholeEntryLimit of 0 sends every entry down the streamed inflation path, so the
    // declared-size overrun is checked on both paths.
    ExtractOptions streamed;
    streamed.wholeEntryLimit = 0;

    // Each row is one archive built in memory together with everything the run must report about
    // it.
    struct Case {
        const char* label;
        QByteArray archive;
        ExtractOptions options;
        QString error;            // part of the archive-wide error; empty: none
        int failed;               // entries reported failed
        QString failedReason;     // part of each failed entry's reason
        QStringList tree;         // what the target holds afterwards
    } const cases[] = {
        {"entries sharing one blob", rawZip(shared), {}, {}, 10, u8("重叠"), {}},
        {"bomb past the limit", rawZip({{"zeros.bin", zeros}}), oneMegabyte, u8("超过上限"), 0, {}, {}},
        {"declared far beyond 1000 times the archive", rawZip({{"big.bin", "x", true, quint64(3) << 30}}), {},
         u8("超过上限"), 0, {}, {}},
        {"declared beyond the free space", rawZip({{"big.bin", "x", true, quint64(1) << 52}}), noLimit,
         u8("剩余"), 0, {}, {}},
        {"inflates past its declared size", rawZip({{"a.txt", zeros, true, 100}, {"b.txt", "b"}}), {}, {}, 1,
         u8("超过条目声明的大小"), {u8("b.txt")}},
        {"inflates past its declared size, streamed", rawZip({{"a.txt", zeros, true, 100}, {"b.txt", "b"}}),
         streamed, {}, 1, u8("超过条目声明的大小"), {u8("b.txt")}},
        {"ZIP64 as zip -fz writes it",
         rawZip({{"Mir200/", ""}, {"Mir200/a.txt", "alpha"}, {"b.txt", "bravo", false}}, {true}), {}, {}, 0, {},
         {u8("Mir200/"), u8("Mir200/a.txt"), u8("b.txt")}},
        {"empty", rawZip({}), {}, u8("是空的"), 0, {}, {}},
        {"directory past the end", rawZip({{"a.txt", "alpha"}}, {false, 0x7fff0000u}), {}, u8("末尾之外"), 0, {}, {}},
        {"folders written with backslashes", rawZip({{"Mir200\\Log\\", ""}, {"Mir200\\Envir\\a.txt", "a"}}), {},
         {}, 0, {}, {u8("Mir200/"), u8("Mir200/Envir/"), u8("Mir200/Envir/a.txt"), u8("Mir200/Log/")}},
    };
    // Every case gets a fresh Box, so nothing left behind by an earlier case can appear in treeOf.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Box box;
        // The crafted bytes go to disk unchanged, so ExtractArchive reads exactly that layout.
        writeFileIn(box.zip(), c.archive);
        const auto report = ExtractArchive(box.zip(), box.target(), c.options);
        if (c.error.isEmpty())
            EXPECT_TRUE(report.error.isEmpty()) << report.error.toStdString();
        else
            EXPECT_TRUE(report.error.contains(c.error)) << report.error.toStdString();
        // This check can fail only in the "empty" row, because c.error equals 是空的 nowhere else.
        // That row's error must not also contain 损坏.
        EXPECT_FALSE(report.error.contains(u8("损坏")) && c.error == u8("是空的"));
        EXPECT_EQ(report.failed.size(), c.failed) << reasons(report.failed).join('\n').toStdString();
        // When c.failedReason is empty, QString::contains returns true, so this loop checks
        // nothing for rows that expect no reason.
        for (const auto& failed : report.failed)
            EXPECT_TRUE(failed.reason.contains(c.failedReason)) << failed.reason.toStdString();
        // An empty c.tree means the refused archive or its entries wrote nothing at all into the
        // target.
        EXPECT_EQ(treeOf(box.target()), c.tree);
        // c.label is a const char*, so it is compared through std::string. Only the ZIP64 row also
        // checks file contents.
        if (c.label == std::string("ZIP64 as zip -fz writes it")) {
            EXPECT_EQ(readBytes(box.at(u8("Mir200/a.txt"))), QByteArray("alpha"));
            EXPECT_EQ(readBytes(box.at(u8("b.txt"))), QByteArray("bravo"));
        }
    }
}

// What `zip -fz` itself makes, where the tool is there.
TEST(ExtractHostile, ArchiveMadeByZipWithZip64Records)
{
    // The tool is looked for only at /usr/bin/zip. Where it is absent, the test is skipped rather
    // than failed.
    if (!QFileInfo(QStringLiteral("/usr/bin/zip")).isExecutable())
        GTEST_SKIP() << "no zip program";
    Box box;
    writeFileIn(box.dir.filePath(QStringLiteral("src/Mir200/a.txt")), "alpha");
    // Running the command from src makes the stored names start at Mir200/. The -fz option makes
    // the tool write ZIP64 records.
    const QString command = QStringLiteral("cd '%1/src' && /usr/bin/zip -q -r -fz '%2' Mir200").arg(box.dir.path(), box.zip());
    // A zero result means the shell and zip both succeeded. ASSERT stops the test before
    // extraction is attempted otherwise.
    ASSERT_EQ(std::system(command.toLocal8Bit().constData()), 0);
    const auto report = ExtractArchive(box.zip(), box.target());
    EXPECT_TRUE(report.ok()) << versions::DescribeExtractFailures(report).toStdString();
    EXPECT_EQ(readBytes(box.at(u8("Mir200/a.txt"))), QByteArray("alpha"));
}

// A link in the target that leads out of it is not written through, and a read-only file is
// not replaced; both are reported, the rest of the archive goes through.
TEST(ExtractHostile, LinksOutOfTheTargetAndReadOnlyFilesAreLeftAlone)
{
#ifdef Q_OS_WIN
    // GTEST_SKIP returns from the test body, so the lines below run only on other systems.
    GTEST_SKIP() << "symbolic links: Windows lets only administrators make them";
#endif
    Box box;
    const QString outside = box.dir.filePath(QStringLiteral("outside"));
    writeFileIn(outside + QStringLiteral("/Config.ini"), "outside");
    writeFileIn(box.at(u8("Mir200/MonGen.txt")), "locked");
    // Only read bits are set, so MonGen.txt has no write permission for anyone.
    QFile::setPermissions(box.at(u8("Mir200/MonGen.txt")), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The link target is relative to the link itself, so Envir/Config.ini would resolve to
    // outside/Config.ini.
    makeLink(u8("../outside"), box.at(u8("Envir")));
    makeLink(u8("../outside/Config.ini"), box.at(u8("Config.ini")));
    ASSERT_TRUE(writeTestZip(box.zip(), {{"Envir/Config.ini", "new"}, {"Config.ini", "new"},
                                         {"Mir200/MonGen.txt", "new"}, {"Mir200/ok.txt", "ok"}}));
    const auto report = ExtractArchive(box.zip(), box.target());
    // Entries whose path passes through an outward link land in skipped, not failed, in archive
    // order.
    EXPECT_EQ(reasons(report.skipped),
              (QStringList{u8("Envir/Config.ini: ") + filework::LinkOutsideRefusal(),
                           u8("Config.ini: ") + filework::LinkOutsideRefusal()}));
    // The read-only file counts as a failure, unlike the link refusals.
    EXPECT_EQ(reasons(report.failed), QStringList{u8("Mir200/MonGen.txt: ") + filework::ReadOnlyRefusal()});
    EXPECT_EQ(readBytes(outside + QStringLiteral("/Config.ini")), QByteArray("outside"));
    EXPECT_EQ(readBytes(box.at(u8("Mir200/MonGen.txt"))), QByteArray("locked"));
    EXPECT_EQ(readBytes(box.at(u8("Mir200/ok.txt"))), QByteArray("ok"));
}

} // namespace

namespace {

// An archive held in memory unpacks as the same archive in a file does.
TEST(ExtractHostile, ArchiveInMemoryUnpacksAsFromAFile)
{
    Box box;
    const QByteArray bytes = rawZip({{"Mir200/", ""}, {"Mir200/a.txt", "alpha"}});
    // ExtractArchiveDataJob takes the bytes and a display name instead of a path. JobRunner::run
    // returns the same kind of report that ExtractArchive does.
    const auto report = filework::JobRunner::run(
        versions::ExtractArchiveDataJob(bytes, QStringLiteral("MirServer.zip"), box.target()));
    EXPECT_TRUE(report.ok()) << versions::DescribeExtractFailures(report).toStdString();
    EXPECT_EQ(readBytes(box.at(u8("Mir200/a.txt"))), QByteArray("alpha"));
    const auto empty = filework::JobRunner::run(
        versions::ExtractArchiveDataJob(QByteArray(), QStringLiteral("MirServer.zip"), box.target()));
    // No file path exists for in-memory data, so the error must name the given MirServer.zip.
    EXPECT_TRUE(empty.error.contains(QStringLiteral("MirServer.zip"))) << empty.error.toStdString();
}

} // namespace
