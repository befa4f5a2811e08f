// Batch update and material copies on fixture versions made on Windows: relative paths that
// ignore letter case, sources copied into several targets whose folders are spelt differently,
// a dotted version path, and a failing target reported while the others are updated.
#include "common/gbk.h"
#include "copyfixture.h"
#include "versions/batchupdate.h"

#include <gtest/gtest.h>

using namespace copytest;

namespace {

// Containment ignores letter case; the relative form uses backslashes and starts with one, and a
// path outside the version, or with an empty version, comes back whole in that same form.
TEST(BatchPaths, RelativePathsIgnoreLetterCaseAndSeparators)
{
    struct Case {
        QString path;
        QString version;
        bool contained;
        QString relative;
    };
    const QList<Case> cases = {
        {u("/srv/Ver/Mir200/Envir/MonGen.txt"), u("/srv/Ver"), true, u("\\Mir200\\Envir\\MonGen.txt")},
        {u("/srv/ver/mir200/envir"), u("/srv/VER"), true, u("\\mir200\\envir")},
        {u("/srv/版本一/Mir200/任务.txt"), u("/srv/版本一"), true, u("\\Mir200\\任务.txt")},
        {u("/other/Mir200/a.txt"), u("/srv/Ver"), false, u("\\other\\Mir200\\a.txt")},
        {u("/srv/Ver/a.txt"), QString(), false, u("\\srv\\Ver\\a.txt")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versions::ContainsVersionPath(c.path, c.version), c.contained) << c.path.toStdString();
        EXPECT_EQ(versions::RelativeToVersion(c.path, c.version), c.relative) << c.path.toStdString();
    }
    // BoxLines accepts CR LF and bare LF alike and drops the empty lines.
    EXPECT_EQ(versions::BoxLines(u("\\a\r\n\r\n\\b\n\\c")), QStringList({u("\\a"), u("\\b"), u("\\c")}));
}

// Each case gets its own temporary folder; at() builds paths inside it from forward-slash relative
// paths.
class BatchUpdate : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const char* relative) const { return dir.filePath(u(relative)); }

    // cur is the version copied from; t1 and t2 are the targets.
    void SetUp() override
    {
        put(at("cur/Mir200/Envir/MonGen.txt"), gbk::lit("刷怪"));
        put(at("cur/Mir200/Envir/QuestDiary/任务/传送.txt"), "go");
        put(at("cur/Mir200/Envir/QuestDiary/a.txt"), "a");
        put(at("cur/Mir200/README"), "readme");
        // The first target was made on Windows with other letter case; the second lacks Envir.
        put(at("t1/mir200/envir/mongen.txt"), "old");
        // The empty questdiary folder gives the copy a lower-case name to reuse.
        QDir().mkpath(at("t1/mir200/envir/questdiary"));
        QDir().mkpath(at("t2/Mir200"));
    }
};

// t1 keeps its own lower-case folders, and its existing mongen.txt is overwritten in place under
// that name, while new entries such as README keep the source's spelling.
TEST_F(BatchUpdate, SourcesReachEveryTargetInItsOwnFolders)
{
    // The callback receives each target with that target's own report; here they arrive in the
    // order of the target list.
    QStringList done;
    const filework::JobReport report = versions::RunBatchUpdateHere(
        at("cur"), {u("\\Mir200\\Envir\\MonGen.txt"), u("\\Mir200\\Envir\\QuestDiary"), u("\\Mir200\\README")},
        {at("t1"), at("t2")}, [&done](const QString& target, const filework::JobReport& one) {
            if (one.ok())
                done.append(target);
        });

    EXPECT_TRUE(report.ok());
    EXPECT_EQ(done, QStringList({at("t1"), at("t2")}));
    EXPECT_EQ(listing(at("t1")),
              QStringList({"mir200/", "mir200/README", "mir200/envir/", "mir200/envir/mongen.txt",
                           "mir200/envir/questdiary/", "mir200/envir/questdiary/a.txt",
                           u("mir200/envir/questdiary/任务/"), u("mir200/envir/questdiary/任务/传送.txt")}));
    EXPECT_EQ(readBytes(at("t1/mir200/envir/mongen.txt")), gbk::lit("刷怪"));
    // "Mir200\Envir" is made first where the target lacks it.
    EXPECT_EQ(readBytes(at("t2/Mir200/Envir/QuestDiary/a.txt")), "a");
    // A file without an extension stays a file.
    EXPECT_EQ(readBytes(at("t2/Mir200/README")), "readme");
}

// The dot in the version folder's name does not make the QuestDiary entry count as a file: its
// contents arrive as a folder's.
TEST_F(BatchUpdate, DottedVersionPathStillCopiesFolders)
{
    put(at("v1.85/Mir200/Envir/QuestDiary/q.txt"), "q");
    const filework::JobReport report =
        versions::RunBatchUpdateHere(at("v1.85"), {u("\\Mir200\\Envir\\QuestDiary")}, {at("t2")});
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(readBytes(at("t2/Mir200/Envir/QuestDiary/q.txt")), "q");
}

// Six targets: blocked is a file, cur is the version itself written three ways, nowhere does not
// exist, and only t2 is real; Missing.txt is skipped even there, so no target counts as complete.
TEST_F(BatchUpdate, FailuresAreReportedWhileTheOtherTargetsFinish)
{
    put(at("blocked"), "a file, not a version");
    QStringList complete, incomplete;
    const filework::JobReport report = versions::RunBatchUpdateHere(
        at("cur"), {u("\\Mir200\\Envir\\MonGen.txt"), u("\\Mir200\\Missing.txt")},
        {at("blocked"), at("cur"), at("cur") + u("\\"), at("CUR/"), at("nowhere"), at("t2")},
        [&](const QString& target, const filework::JobReport& one) {
            (one.ok() && one.skipped.isEmpty() ? complete : incomplete).append(target);
        });

    // The good target is still updated even though every other target fails.
    EXPECT_EQ(readBytes(at("t2/Mir200/Envir/MonGen.txt")), gbk::lit("刷怪"));
    EXPECT_TRUE(complete.isEmpty());
    EXPECT_EQ(incomplete.size(), 6);
    // The file and the missing folder are no versions; the version itself, however written,
    // is not a target; the missing source is named.
    ASSERT_EQ(report.failed.size(), 5);
    EXPECT_EQ(report.failed.at(0).reason, u("目标版本目录不存在，未更新"));
    // Failures come in target order; the version is recognised despite a trailing backslash, a
    // trailing slash or other letter case.
    for (int i : {1, 2, 3})
        EXPECT_EQ(report.failed.at(i).reason, u("目标就是当前版本，未更新")) << i;
    EXPECT_EQ(report.failed.at(4).reason, u("目标版本目录不存在，未更新"));
    // A missing target is reported, not created.
    EXPECT_FALSE(QFileInfo::exists(at("nowhere")));
    ASSERT_EQ(report.skipped.size(), 1);
    EXPECT_EQ(report.skipped.first().reason, u("源文件不存在"));
    EXPECT_FALSE(QFileInfo::exists(at("t2/Mir200/Missing.txt")));
    const QString text = versions::FailureListText(report);
    // The count in the text is six here: the five failures plus the one skipped source.
    EXPECT_TRUE(text.contains(u("未能复制 6 项"))) << text.toStdString();
}

// A folder written in other letter case in the source reuses the target's folder.
TEST_F(BatchUpdate, CopiedFolderNamesFoldIntoTheTargetsOwn)
{
    put(at("v/Mir200/ENVIR/a.txt"), "new");
    put(at("v/Mir200/ENVIR/QuestDiary/q.txt"), "q");
    put(at("t3/Mir200/EnVir/b.txt"), "b");
    const filework::JobReport report = versions::RunBatchUpdateHere(
        at("v"), {u("\\Mir200\\ENVIR\\a.txt"), u("\\MIR200\\ENVIR\\QuestDiary")}, {at("t3")});
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(listing(at("t3")), QStringList({"Mir200/", "Mir200/EnVir/", "Mir200/EnVir/QuestDiary/",
                                              "Mir200/EnVir/QuestDiary/q.txt", "Mir200/EnVir/a.txt",
                                              "Mir200/EnVir/b.txt"}));
}

// CheckBatchSources turns each entry into a path relative to the version or returns a refusal; the
// first entry is always valid, so each case shows how the second one is judged.
TEST(BatchSources, EachEntryIsCheckedBeforeAnythingIsCopied)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the table is written in Linux paths (a drive-less root, letter case that counts)";
#endif
    const QString version = u("/srv/版本");
    struct Case {
        QString entry;
        QString relative;  // empty: refused
        QString message;   // start of the refusal
    };
    // A leading backslash is optional, mixed slashes and a trailing separator are normalised, and
    // an absolute path inside the version is accepted in any letter case; climbing out with .., a
    // foreign folder or the version itself is refused.
    const QList<Case> cases = {
        {u("\\Mir200\\Envir\\MonGen.txt"), u("\\Mir200\\Envir\\MonGen.txt"), QString()},
        {u("Mir200\\Envir"), u("\\Mir200\\Envir"), QString()},
        {u("\\Mir200//Envir\\"), u("\\Mir200\\Envir"), QString()},
        {u("/srv/版本/Mir200/Envir/MonGen.txt"), u("\\Mir200\\Envir\\MonGen.txt"), QString()},
        {u("/SRV/版本/mir200"), u("\\mir200"), QString()},
        {u("..\\x"), QString(), u("源路径不在版本目录之内")},
        {u("\\Mir200\\..\\..\\x"), QString(), u("源路径不在版本目录之内")},
        {u("/srv/版本/Mir200/../../x"), QString(), u("源路径不在版本目录之内")},
        {u("C:\\x"), QString(), u("请拖动/srv/版本中的文件：C:\\x")},
        {u("/srv/版本二/Mir200"), QString(), u("请拖动/srv/版本中的文件：")},
        {u("/tmp/Mir200"), QString(), u("请拖动/srv/版本中的文件：")},
        {u("/srv/版本"), QString(), u("源路径不在版本目录之内")},
    };
    for (const Case& c : cases) {
        QStringList relatives;
        const QString refusal = versions::CheckBatchSources(version, {u("\\Mir200\\a.txt"), c.entry}, &relatives);
        // An empty relative marks a refusal, so only the start of the message is compared; on
        // acceptance relatives holds both entries, in order.
        if (c.relative.isEmpty()) {
            EXPECT_TRUE(refusal.startsWith(c.message)) << c.entry.toStdString() << " " << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << c.entry.toStdString() << " " << refusal.toStdString();
            EXPECT_EQ(relatives, QStringList({u("\\Mir200\\a.txt"), c.relative})) << c.entry.toStdString();
        }
    }
}

// The version is given as CUR; the second item, spelt mir200/envir, lands in the Mir200/Envir the
// first copy made, while its new questdiary folder keeps the item's spelling.
TEST_F(BatchUpdate, MaterialFolderMirrorsTheVersionLayout)
{
    const QString material = at("素材");
    for (const char* item : {"cur/Mir200/Envir/MonGen.txt", "cur/mir200/envir/questdiary"}) {
        const versions::CopyRequest request = versions::MaterialCopyRequest(at(item), at("CUR"), material);
        EXPECT_TRUE(filework::JobRunner::run(versions::CopyPathsJob({request})).ok()) << item;
    }
    EXPECT_EQ(readBytes(material + u("/Mir200/Envir/MonGen.txt")), gbk::lit("刷怪"));
    EXPECT_EQ(readBytes(material + u("/Mir200/Envir/questdiary/a.txt")), "a");
}

} // namespace
