// korvane-cli skeleton, deploy, unpack and copy-config, run as the user runs them.
#include "support/clirun.h"
#include "ziptestarchive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

using Result = CliResult;

Result cli(const QStringList& args) { return runCli(args); }

TEST(ServerToolsCli, SkeletonDeployAndUnpack)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("MirServer.zip"));
    Result r = cli({u("skeleton"), zip});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(listZip(zip).size(), 49);

    r = cli({u("deploy"), dir.filePath(u("区一"))});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QString server = dir.filePath(u("区一/MirServer"));
    EXPECT_EQ(r.out, server + QLatin1Char('\n'));
    EXPECT_TRUE(QFileInfo(server + u("/Mir200/Envir/MapInfo.txt")).isFile());

    const QString engine = dir.filePath(u("GOM_引擎包.zip"));
    ASSERT_TRUE(writeTestZip(engine, {{"Mir200/M2Server.exe", "engine"}, {"../evil.txt", "x"}}));
    r = cli({u("unpack"), engine, server});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u("../evil.txt"))) << r.err.toStdString();
    EXPECT_EQ(readBytes(server + u("/Mir200/M2Server.exe")), QByteArray("engine"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u("区一/evil.txt"))));

    r = cli({u("unpack"), engine, dir.filePath(u("没有的版本"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u("不存在"))) << r.err.toStdString();
}

TEST(ServerToolsCli, CopyConfigSaysWhatItCopiedAndRefusesAMissingSource)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u("source"));
    const QString version = dir.filePath(u("version"));
    writeFileIn(source + u("/Mir200/Castle/Sabuk.txt"), "castle");
    ASSERT_TRUE(QDir().mkpath(version));
    Result r = cli({u("copy-config"), source, version});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u("已复制 1 项配置到主端，读取端缺少 21 项：\\Mud2\\DB、\\Mir200\\Map、"))) << r.out.toStdString();
    EXPECT_EQ(readBytes(version + u("/Mir200/Castle/Sabuk.txt")), QByteArray("castle"));

    r = cli({u("copy-config"), dir.filePath(u("none")), version});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u("不存在"))) << r.err.toStdString();
}

TEST(ServerToolsCli, UsageErrors)
{
    for (const QStringList& args : {QStringList{u("skeleton")}, QStringList{u("deploy")},
                                    QStringList{u("unpack"), u("a")}, QStringList{u("copy-config")}})
        EXPECT_EQ(cli(args).status, 2) << args.join(' ').toStdString();
}

} // namespace
