// The copy engine: the new-server name rule, whole trees, copies into Windows-made versions
// whose folders differ in letter case, reports of what was skipped or failed, and a copy
// cancelled inside a file.
#include "common/atomicfile.h"
#include "common/gbk.h"
#include "copyfixture.h"
#include "filework/writeguard.h"
#include "support/links.h"
#include "versions/copyengine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <filesystem>

using namespace copytest;

namespace {

struct RuleCase {
    QByteArray gbkName;
    bool kept;
};

TEST(ServerCopyRule, NamesWithDatAreLeftOutUnlessTheyHoldQqwry)
{
    const QList<RuleCase> cases = {
        {"Mir.dat", false},
        {"QQWry.Dat", true},
        {"qqwry.dat.bak", true},
        {"notes.txt", true},
        {"x.data", false},
        {"a.DAT.bak", false},
        {gbk::lit("物品数据库.dat"), false},
        {"datfile.txt", true},
        {"a.da", true},
        // A lead byte right before ".dat" takes the full stop as its trail byte: the walk sees
        // one two-byte character and then "dat", so the name holds no ".dat".
        {QByteArray("\xB0") + ".dat", true},
        {QByteArray("\xB0\xA1") + ".dat", false},
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(versions::ServerCopyKeepsName(c.gbkName), c.kept) << c.gbkName.toHex().constData();
}

class CopyEngine : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const char* relative) const { return dir.filePath(u(relative)); }
};

TEST_F(CopyEngine, ServerTreeKeepsEmptyFoldersAndLeavesOutDatFiles)
{
    put(at("base/Mir.dat"));
    put(at("base/QQWry.Dat"), "ip");
    put(at("base/notes.txt"), gbk::lit("说明"));
    put(at("base/Mir200/Envir/MonGen.txt"), "gen");
    put(at("base/Mud2/DB/Hum.DB.dat"));
    QDir().mkpath(at("base/Mir200/Log/空目录"));

    const filework::JobReport report = versions::CopyServerTree(at("base"), at("new"));

    EXPECT_TRUE(report.ok()) << report.error.toStdString();
    EXPECT_EQ(listing(at("new")),
              QStringList({"Mir200/", "Mir200/Envir/", "Mir200/Envir/MonGen.txt", "Mir200/Log/",
                           u("Mir200/Log/空目录/"), "Mud2/", "Mud2/DB/", "QQWry.Dat", "notes.txt"}));
    EXPECT_EQ(readBytes(at("new/notes.txt")), gbk::lit("说明"));
    EXPECT_EQ(report.done.size(), 3);
    EXPECT_EQ(report.skipped.size(), 2);
    // Files of a folder are reported before those of its subfolders.
    EXPECT_TRUE(report.done.first().path.endsWith(u("notes.txt")));
    EXPECT_TRUE(report.done.last().path.endsWith(u("MonGen.txt")));
}

TEST_F(CopyEngine, RefusedTargetsCreateNothing)
{
    put(at("base/Mir200/a.txt"));
    // The new server's parent must exist; a tree is never copied into itself.
    EXPECT_FALSE(versions::CopyServerTree(at("base"), at("no/such/new")).error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(at("no")));
    EXPECT_FALSE(versions::CopyServerTree(at("base"), at("BASE/mir200/new/")).error.isEmpty());
    EXPECT_EQ(versions::CopyFolderTree(at("base"), at("base/Mir200/copy")).failed.size(), 1);
    EXPECT_EQ(listing(at("base")), QStringList({"Mir200/", "Mir200/a.txt"}));
}

TEST_F(CopyEngine, PathIntoWindowsMadeVersionReusesItsFoldersWhateverTheirCase)
{
    put(at("src/Mir200/Envir/MonGen.txt"), "new gen");
    put(at("src/Mir200/Envir/QuestDiary/Sub/a.txt"), "a");
    put(at("dst/mir200/envir/mongen.txt"), "old gen");
    QDir().mkpath(at("dst/mir200/envir/questdiary/sub"));

    versions::CopyPathInto(at("src/Mir200/Envir/MonGen.txt"), at("dst/Mir200/Envir/MonGen.txt"));
    versions::CopyPathInto(at("src/Mir200/Envir/QuestDiary"), at("dst/Mir200/Envir/QuestDiary"));

    EXPECT_EQ(listing(at("dst")), QStringList({"mir200/", "mir200/envir/", "mir200/envir/mongen.txt",
                                               "mir200/envir/questdiary/", "mir200/envir/questdiary/sub/",
                                               "mir200/envir/questdiary/sub/a.txt"}));
    EXPECT_EQ(readBytes(at("dst/mir200/envir/mongen.txt")), "new gen");
}

TEST_F(CopyEngine, WhatIsOnDiskDecidesFileOrFolder)
{
    put(at("v1.85/Mir200/README"), "no extension");
    put(at("v1.85/Mir200/Envir/QuestDiary/q.txt"), "q");

    // A file without an extension is copied as a file, a folder under a dotted root as a tree.
    EXPECT_TRUE(versions::CopyPathInto(at("v1.85/Mir200/README"), at("t/Mir200/README")).ok());
    EXPECT_TRUE(versions::CopyPathInto(at("v1.85/Mir200/Envir/QuestDiary"), at("t/Mir200/Envir/QuestDiary")).ok());
    EXPECT_EQ(readBytes(at("t/Mir200/README")), "no extension");
    EXPECT_EQ(readBytes(at("t/Mir200/Envir/QuestDiary/q.txt")), "q");

    // A missing source creates nothing and says so.
    const filework::JobReport missing = versions::CopyPathInto(at("v1.85/Mir200/Gone"), at("u/Mir200/Gone"));
    ASSERT_EQ(missing.skipped.size(), 1);
    EXPECT_EQ(missing.skipped.first().reason, u("源目录不存在"));
    EXPECT_FALSE(QFileInfo::exists(at("u")));
}

TEST_F(CopyEngine, UnwritableTargetIsReportedAndOthersStillCopied)
{
    put(at("src/a.txt"), "a");
    put(at("src/b.txt"), "b");
    // A file where the target's folder should be: no folder can be made there, not even by root.
    put(at("locked"), "a file");

    const filework::JobReport report = filework::JobRunner::run(versions::CopyPathsJob(
        {{at("src/a.txt"), at("locked/sub/a.txt")}, {at("src/b.txt"), at("open/b.txt")}}));

    ASSERT_EQ(report.failed.size(), 1);
    EXPECT_TRUE(report.failed.first().path.endsWith(u("a.txt")));
    EXPECT_FALSE(report.failed.first().reason.isEmpty());
    EXPECT_EQ(readBytes(at("open/b.txt")), "b");
}

// Hands the lister's items over and says "cancelled" once `cancelAfter` checks have passed.
class StepControl : public filework::JobControl {
public:
    QList<filework::JobItem> items;
    int cancelAfter = 1 << 30;
    mutable int checks = 0;
    bool cancelled() const override { return ++checks > cancelAfter; }
    bool add(filework::JobItem item) override { items.append(item); return true; }
    void addBytes(qint64) override {}
    void fail(const QString&) override {}
};

TEST_F(CopyEngine, CancelInsideAFileLeavesNoHalfWrittenTarget)
{
    const QByteArray big(5 << 20, 'm');
    put(at("src/Map/big.map"), big);
    put(at("dst/Map/big.map"), "old");
    filework::Job job = versions::CopyPathsJob({{at("src/Map/big.map"), at("dst/Map/big.map")}});
    StepControl control;
    job.list(control);
    ASSERT_EQ(control.items.size(), 1);

    control.cancelAfter = 1;  // the check before the file passes, the one after its first piece cancels
    const filework::ItemOutcome outcome = job.work(control.items.first(), control);

    EXPECT_NE(outcome.kind, filework::ItemOutcome::Done);
    EXPECT_EQ(readBytes(at("dst/Map/big.map")), "old");
    EXPECT_EQ(listing(at("dst")), QStringList({"Map/", "Map/big.map"}));

    control.cancelAfter = 1 << 30;
    EXPECT_EQ(job.work(control.items.first(), control).kind, filework::ItemOutcome::Done);
    EXPECT_EQ(readBytes(at("dst/Map/big.map")), big);

    // A file that did not exist before: cancelled, it leaves no file at all.
    filework::Job fresh = versions::CopyPathsJob({{at("src/Map/big.map"), at("new/Map/big.map")}});
    StepControl freshControl;
    fresh.list(freshControl);
    ASSERT_EQ(freshControl.items.size(), 1);
    freshControl.cancelAfter = 1;
    EXPECT_NE(fresh.work(freshControl.items.first(), freshControl).kind, filework::ItemOutcome::Done);
    EXPECT_EQ(listing(at("new")), QStringList({"Map/"}));
}

} // namespace

namespace {

QStringList reasonsOf(const QList<filework::ItemOutcome>& outcomes, const QString& root)
{
    QStringList out;
    for (const auto& outcome : outcomes)
        out << QDir(root).relativeFilePath(outcome.path) + u(": ") + outcome.reason;
    return out;
}

std::filesystem::file_time_type modified(const QString& path)
{
    return std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()));
}

// `days` back from now, with a fraction of a second the file system keeps (nanoseconds on
// Linux, 100 ns on Windows).
void setModified(const QString& path, int days, long nanoseconds)
{
    std::error_code error;
    std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()),
                                     modified(path) - std::chrono::hours(24 * days)
                                         + std::chrono::nanoseconds(nanoseconds),
                                     error);
    ASSERT_FALSE(error) << error.message();
}

qint64 fullDisk(int, const char*, qint64)
{
    errno = ENOSPC;
    return -1;
}

} // namespace

// A copy keeps the source's modification time, as Windows does, whether the file is new in the
// target or replaces one there.
TEST_F(CopyEngine, CopiesKeepTheSourcesModificationTime)
{
    put(at("src/Envir/new.txt"), "new");
    put(at("src/Envir/old.txt"), "replacement");
    put(at("dst/Envir/old.txt"), "old");
    setModified(at("src/Envir/new.txt"), 300, 123456700);
    setModified(at("src/Envir/old.txt"), 3000, 500);

    const filework::JobReport report = versions::CopyFolderTree(at("src"), at("dst"));
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(modified(at("dst/Envir/new.txt")), modified(at("src/Envir/new.txt")));
    EXPECT_EQ(modified(at("dst/Envir/old.txt")), modified(at("src/Envir/old.txt")));
    EXPECT_NE(modified(at("dst/Envir/old.txt")), modified(at("dst/Envir/new.txt")));
    EXPECT_EQ(readBytes(at("dst/Envir/old.txt")), "replacement");
}

// The target version holds links leading out of it and a file marked read-only: nothing is
// written through the links or over that file, each is reported, the rest is copied.
TEST_F(CopyEngine, LinksOutOfTheTargetAndReadOnlyFilesAreNotWrittenOver)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "symbolic links: Windows lets only administrators make them";
#endif
    put(at("src/Envir/MonGen.txt"), "new");
    put(at("src/Envir/MapInfo.txt"), "new");
    put(at("src/Mir200/Log/x.txt"), "new");
    put(at("src/Mir200/ok.txt"), "new");
    put(at("elsewhere/MonGen.txt"), "outside");
    put(at("elsewhere/Log/x.txt"), "outside");
    put(at("dst/Envir/MapInfo.txt"), "locked");
    QFile::setPermissions(at("dst/Envir/MapInfo.txt"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QDir().mkpath(at("dst/Mir200"));
    makeLink(u("../../elsewhere/MonGen.txt"), at("dst/Envir/MonGen.txt"));
    makeLink(u("../../elsewhere/Log"), at("dst/Mir200/Log"));

    const filework::JobReport report = versions::CopyFolderTree(at("src"), at("dst"));
    const QString root = at("");
    EXPECT_EQ(reasonsOf(report.skipped, root),
              (QStringList{u("src/Envir/MonGen.txt: ") + filework::LinkOutsideRefusal(),
                           u("dst/Mir200/Log: ") + filework::LinkOutsideRefusal()}));
    EXPECT_EQ(reasonsOf(report.failed, root),
              QStringList{u("src/Envir/MapInfo.txt: ") + filework::ReadOnlyRefusal()});
    EXPECT_EQ(readBytes(at("elsewhere/MonGen.txt")), "outside");
    EXPECT_EQ(readBytes(at("elsewhere/Log/x.txt")), "outside");
    EXPECT_EQ(readBytes(at("dst/Envir/MapInfo.txt")), "locked");
    EXPECT_EQ(readBytes(at("dst/Mir200/ok.txt")), "new");

    // A request whose target leads out of the folder it works in through a link.
    const filework::JobReport outside = filework::JobRunner::run(versions::CopyPathsJob(
        {versions::CopyRequest{at("src/Mir200/ok.txt"), at("dst/Mir200/Log/ok.txt"), false, at("dst")}}));
    EXPECT_EQ(reasonsOf(outside.skipped, root), QStringList{u("dst/Mir200/Log/ok.txt: ") + filework::LinkOutsideRefusal()});
    EXPECT_FALSE(QFileInfo::exists(at("elsewhere/Log/ok.txt")));
}

// A disk that fills up is named as the cause, not an error code some earlier call left behind.
TEST_F(CopyEngine, FullDiskIsTheReasonGiven)
{
    put(at("src/a.txt"), "new");
    put(at("dst/a.txt"), "old");
    atomicfile::SetWriteFunctionForTests(&fullDisk);
    errno = EXDEV;
    const filework::JobReport report = versions::CopyFolderTree(at("src"), at("dst"));
    atomicfile::SetWriteFunctionForTests(nullptr);
    ASSERT_EQ(report.failed.size(), 1);
    EXPECT_TRUE(report.failed.first().reason.contains(u("磁盘已满"))) << report.failed.first().reason.toStdString();
    EXPECT_EQ(readBytes(at("dst/a.txt")), "old");
}
