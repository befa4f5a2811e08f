// korvane-cli find and replace, run as the user runs them: UTF-8 texts, GBK files, paths in
// the order the window lists them, problems named, and the exit status.
#include "../versions/findfilesfixture.h"
#include "common/u8.h"
#include "support/clirun.h"

#include <gtest/gtest.h>

namespace {

// The output split into lines.
struct Result {
    int status = -1;
    QStringList lines;
    QString err;
};

Result cli(const QStringList& args)
{
    const CliResult run = runCli(args);
    return {run.status, run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), run.err};
}

TEST(FindFilesCli, FindPrintsMatchesInListingOrder)
{
    FindFilesFixture tree;
    Result r = cli({u8("find"), tree.root(), u8("*.txt"), u8("怪物"), u8("--subfolders")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines, tree.paths({"a.txt", "b.TXT", ".svn/entries.txt", "Mir200/!Setup.txt",
                                   "Mir200/Envir/QManage.txt", "Mir200/Envir/Market_Def/商人.txt"}));

    r = cli({u8("find"), tree.root(), u8("*.txt"), u8("怪物")});
    EXPECT_EQ(r.lines, tree.paths({"a.txt", "b.TXT"}));

    struct Bad {
        QStringList args;
        int status;
    } const bad[] = {
        {{u8("find"), tree.root(), u8("*.xyz"), u8("怪物")}, 1},     // no such files
        {{u8("find"), tree.root(), u8("*.txt"), u8("😀")}, 2},      // GBK cannot hold it
        {{u8("find"), tree.root(), u8("*.txt")}, 2},               // usage
    };
    for (const Bad& b : bad) {
        r = cli(b.args);
        EXPECT_EQ(r.status, b.status) << b.args.join(u8(" ")).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_TRUE(r.lines.isEmpty());
    }
}

TEST(FindFilesCli, ReplacePrintsChangedThenSkippedAndFails)
{
    FindFilesFixture tree;
    tree.write("Mir200/zero.ini", QByteArray("GatePort") + QByteArray(1, '\0'));
    const Result r = cli({u8("replace"), tree.root(), u8("*.ini"), u8("GatePort"), u8("端口"),
                          u8("--subfolders")});
    EXPECT_EQ(r.status, 1) << "a skipped file is reported in the status";
    ASSERT_EQ(r.lines.size(), 4);
    EXPECT_EQ(r.lines.mid(0, 3), tree.paths({"Config.ini", "LoginGate/Config.ini", "Mud2/DB/Config.INI"}));
    EXPECT_TRUE(r.lines.at(3).startsWith(u8("skipped\t") + tree.path("Mir200/zero.ini") + u8("\t")));
    EXPECT_EQ(tree.read("Mud2/DB/Config.INI"), FindFilesFixture::gbk("端口=5\r\n端口=6\r\n"));
}

} // namespace
