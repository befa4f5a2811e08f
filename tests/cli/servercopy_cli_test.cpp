// korvane-cli newserver and batch-update, run as the user runs them: what they print and
// their exit status on success, refusal and failure.
#include "support/clirun.h"
#include "common/gbk.h"
#include "versions/copyfixture.h"

#include <gtest/gtest.h>

using namespace copytest;

namespace {

using Result = CliResult;

Result cli(const QStringList& args) { return runCli(args); }

TEST(ServerCopyCli, NewServerCopyThenWrite)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(u("base"));
    const QString target = dir.filePath(u("新区"));
    put(base + u("/Config.ini"), "[LoginGate]\r\nGatePort=7000\r\n[GameConf]\r\nGameName=old\r\n");
    put(base + u("/Mud2/DB/Mir.dat"));
    put(base + u("/Mir200/Envir/MonGen.txt"));

    Result r = cli({u("newserver"), u("copy"), base, target});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u("copied 2, skipped 1, failed 0\n原始端的登录列表端口为：7000\n"));
    EXPECT_TRUE(QFileInfo(target + u("/Mud2/DB")).isDir());

    r = cli({u("newserver"), u("copy"), base, target});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, u("此端已存在，请修改路径\n"));
    r = cli({u("newserver"), u("copy"), base, base + u("/Mir200/x")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, u("新端路径不能在原始端目录之内，请修改路径\n"));

    r = cli({u("newserver"), u("write"), target, u("100"), u("新区")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, u("写入成功\n"));
    EXPECT_TRUE(readBytes(target + u("/Config.ini")).contains("GatePort=7100"));
    r = cli({u("newserver"), u("write"), target, u("70000"), u("新区")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(readBytes(target + u("/Config.ini")).contains("GatePort=7100"));
}

TEST(ServerCopyCli, BatchUpdateNamesEachTargetAndWhatFailed)
{
    QTemporaryDir dir;
    put(dir.filePath(u("cur/Mir200/Envir/MonGen.txt")), "gen");
    QDir().mkpath(dir.filePath(u("t1/mir200")));
    put(dir.filePath(u("targets.txt")), (dir.filePath(u("t1")) + u("\n\n") + dir.filePath(u("t2")) + u("\n")).toUtf8());
    put(dir.filePath(u("sources.txt")), "\\Mir200\\Envir\\MonGen.txt\r\n");

    Result r = cli({u("batch-update"), dir.filePath(u("cur")), dir.filePath(u("targets.txt")), dir.filePath(u("sources.txt"))});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, dir.filePath(u("t1")) + u("更新完毕\n") + dir.filePath(u("t2")) + u("更新完毕\n"));
    EXPECT_EQ(readBytes(dir.filePath(u("t1/mir200/Envir/MonGen.txt"))), "gen");

    put(dir.filePath(u("sources.txt")), "\\Mir200\\Gone.txt\n");
    r = cli({u("batch-update"), dir.filePath(u("cur")), dir.filePath(u("targets.txt")), dir.filePath(u("sources.txt"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u("源文件不存在"))) << r.err.toStdString();

    put(dir.filePath(u("sources.txt")), "");
    r = cli({u("batch-update"), dir.filePath(u("cur")), dir.filePath(u("targets.txt")), dir.filePath(u("sources.txt"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, u("请先拖放要更新的文件或目录\n"));
}

} // namespace
