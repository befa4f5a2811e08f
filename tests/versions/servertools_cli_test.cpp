// korvane-cli skeleton, deploy, unpack and copy-config, run as the user runs them.
#include "common/u8.h"
#include "support/clirun.h"
#include "ziptestarchive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Result = CliResult;

// Each test runs the tool through this and reads the result's status together with its out and err
// text, which the failure messages print.
Result cli(const QStringList& args) { return runCli(args); }

TEST(ServerToolsCli, SkeletonDeployAndUnpack)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("MirServer.zip"));
    Result r = cli({u8("skeleton"), zip});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The archive's 49 entries are the same listing the skeleton tests check in detail.
    EXPECT_EQ(listZip(zip).size(), 49);

    // The target folder does not exist yet and has a Chinese name; deploy puts the server in a
    // MirServer folder under it.
    r = cli({u8("deploy"), dir.filePath(u8("区一"))});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QString server = dir.filePath(u8("区一/MirServer"));
    // The whole output is that one path and a newline, so a caller can read where the server
    // landed.
    EXPECT_EQ(r.out, server + QLatin1Char('\n'));
    EXPECT_TRUE(QFileInfo(server + u8("/Mir200/Envir/MapInfo.txt")).isFile());

    // A second deployment would extract over the server: refused, naming it.
    writeFileIn(server + u8("/Mir200/Envir/MapInfo.txt"), "edited");
    r = cli({u8("deploy"), dir.filePath(u8("区一"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(server + u8(" 已存在且不是空文件夹"))) << r.err.toStdString();
    // The edited bytes are untouched, so the refusal comes before anything is extracted.
    EXPECT_EQ(readBytes(server + u8("/Mir200/Envir/MapInfo.txt")), QByteArray("edited"));

    const QString engine = dir.filePath(u8("GOM_引擎包.zip"));
    // One ordinary entry and one whose name climbs out of the target through "../".
    ASSERT_TRUE(writeTestZip(engine, {{"Mir200/M2Server.exe", "engine"}, {"../evil.txt", "x"}}));
    r = cli({u8("unpack"), engine, server});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u8("../evil.txt"))) << r.err.toStdString();
    EXPECT_EQ(readBytes(server + u8("/Mir200/M2Server.exe")), QByteArray("engine"));
    // server + "/../evil.txt" would resolve to 区一/evil.txt; its absence shows the climbing entry
    // was not written, while the ordinary entry above was extracted and the run still ends with
    // status 1, naming the bad entry.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u8("区一/evil.txt"))));

    // A target folder that does not exist is refused with status 1 before any extraction.
    r = cli({u8("unpack"), engine, dir.filePath(u8("没有的版本"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u8("不存在"))) << r.err.toStdString();
}

TEST(ServerToolsCli, CopyConfigSaysWhatItCopiedAndRefusesAMissingSource)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u8("source"));
    const QString version = dir.filePath(u8("version"));
    writeFileIn(source + u8("/Mir200/Castle/Sabuk.txt"), "castle");
    ASSERT_TRUE(QDir().mkpath(version));
    Result r = cli({u8("copy-config"), source, version});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Only Castle/Sabuk.txt exists in the source, so the report counts 1 item copied and 21
    // missing, then lists the missing ones as backslash paths, \Mud2\DB first.
    EXPECT_TRUE(r.out.startsWith(u8("已复制 1 项配置到主端，读取端缺少 21 项：\\Mud2\\DB、\\Mir200\\Map、"))) << r.out.toStdString();
    EXPECT_EQ(readBytes(version + u8("/Mir200/Castle/Sabuk.txt")), QByteArray("castle"));

    // A source folder that does not exist fails with status 1, as for unpack.
    r = cli({u8("copy-config"), dir.filePath(u8("none")), version});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u8("不存在"))) << r.err.toStdString();
}

TEST(ServerToolsCli, UsageErrors)
{
    // A missing operand gives status 2, set apart from the status 1 of a failed operation; unpack
    // needs two operands, so one is not enough.
    for (const QStringList& args : {QStringList{u8("skeleton")}, QStringList{u8("deploy")},
                                    QStringList{u8("unpack"), u8("a")}, QStringList{u8("copy-config")}})
        EXPECT_EQ(cli(args).status, 2) << args.join(' ').toStdString();
}

} // namespace
