/*
 * Tests for deploying the empty server skeleton, finding an engine's package and copying one
 * server's configuration into a version. DeployTarget only computes the server folder's path.
 * CheckDeployTarget and CheckEngineTarget return an empty string when a path is accepted, and
 * otherwise the refusal text. DeployEmptyServer and CopyConfigToMaster do the work and return a
 * JobReport. CopyConfigToMaster also fills a ConfigCopyPlan, which ConfigCopySummary turns into
 * one line of text. The last case makes the temporary folder full by mounting a tiny tmpfs, so it
 * runs only where mounting is allowed.
 */
#include "common/u8.h"
#include "versions/configcopy.h"
#include "versions/deploy.h"
#include "ziptestarchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The cases show that one trailing separator is dropped before "MirServer" is added, that
// backslashes come out as "/", and that a bare root keeps a single separator: "/" gives
// "/MirServer", not "//MirServer", and "D:\\" gives "D:/MirServer".
TEST(Deploy, ServerFolderGetsOneSeparator)
{
    const struct {
        const char* chosen;
        const char* server;
    } cases[] = {
        {"/srv/mir", "/srv/mir/MirServer"},
        {"/srv/mir/", "/srv/mir/MirServer"},
        {"/", "/MirServer"},
        {"D:\\", "D:/MirServer"},
        {"D:\\game", "D:/game/MirServer"},
    };
    // The chosen path is printed with a failure so the failing case can be told apart from the
    // others.
    for (const auto& c : cases)
        EXPECT_EQ(versions::DeployTarget(u8(c.chosen)), u8(c.server)) << c.chosen;
}

// Deploying into a folder makes "<folder>/MirServer" with the whole skeleton, leaves no archive
// behind and keeps a file the user had under the archive's name.
TEST(Deploy, MakesTheSkeletonAndLeavesNoArchive)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("新区"));
    writeFileIn(chosen + QStringLiteral("/MirServer.zip"), "the user's own archive");
    QString server;
    // The server folder is handed back through the pointer, so the caller never has to rebuild the
    // path itself.
    const auto report = versions::DeployEmptyServer(chosen, &server);
    EXPECT_TRUE(report.ok()) << report.error.toStdString();
    EXPECT_EQ(server, chosen + QStringLiteral("/MirServer"));
    const QStringList tree = treeOf(server);
    // treeOf lists entries relative to the folder it is given, with folders ending in "/". That is
    // why the skeleton's root does not count among the 48.
    EXPECT_EQ(tree.size(), 48); // 49 entries less "MirServer/" itself
    EXPECT_TRUE(tree.contains(u8("Mir200/Envir/Market_Def/QMission-0.txt")));
    EXPECT_TRUE(tree.contains(u8("登录器配置器/")));
    // The filter runs over the whole chosen folder, including the new skeleton. The user's file is
    // the only ".zip" left anywhere, so no working archive stays behind.
    EXPECT_EQ(treeOf(chosen).filter(QStringLiteral(".zip")), QStringList{u8("MirServer.zip")});
    EXPECT_EQ(readBytes(chosen + QStringLiteral("/MirServer.zip")), QByteArray("the user's own archive"));
}

// A folder that holds a server is never extracted over: a second deployment, or a server
// folder spelt in other letter case, is refused naming it, and every file stays as it was. An
// empty server folder is taken.
TEST(Deploy, ExistingServerIsRefusedAndKeptAsItIs)
{
    QTemporaryDir dir;
    QString server;
    ASSERT_TRUE(versions::DeployEmptyServer(dir.path(), &server).ok());
    const QString mapInfo = server + QStringLiteral("/Mir200/Envir/MapInfo.txt");
    // The edited file is how an extraction over the existing server would show itself: extracted
    // bytes would replace "edited".
    writeFileIn(mapInfo, "edited");
    const QStringList before = treeOf(server);
    const auto again = versions::DeployEmptyServer(dir.path());
    EXPECT_FALSE(again.ok());
    // The refusal starts with the server folder's path followed by the reason. The rest of the
    // message is left unchecked here.
    EXPECT_TRUE(again.error.startsWith(server + u8(" 已存在且不是空文件夹"))) << again.error.toStdString();
    EXPECT_EQ(readBytes(mapInfo), QByteArray("edited"));
    EXPECT_EQ(treeOf(server), before);

    const QString other = dir.filePath(QStringLiteral("other"));
    // The folder is spelt "mirserver", in other letter case. The refusal below names it as it is
    // spelt on disk, so this spelling is matched against "MirServer".
    writeFileIn(other + QStringLiteral("/mirserver/Mir200/Envir/MonGen.txt"), "mine");
    EXPECT_EQ(versions::CheckDeployTarget(other),
              other + u8("/mirserver 已存在且不是空文件夹，为免覆盖已有的服务端，未部署。请选择别的路径，或先移走该文件夹"));
    EXPECT_FALSE(versions::DeployEmptyServer(other).ok());
    // The tree is exactly what was written, so no "MirServer" folder was made beside "mirserver".
    EXPECT_EQ(treeOf(other), QStringList({u8("mirserver/"), u8("mirserver/Mir200/"), u8("mirserver/Mir200/Envir/"),
                                          u8("mirserver/Mir200/Envir/MonGen.txt")}));

    const QString empty = dir.filePath(QStringLiteral("empty"));
    // An existing but empty server folder is no reason to refuse, unlike the non-empty ones above.
    ASSERT_TRUE(QDir().mkpath(empty + QStringLiteral("/MirServer")));
    EXPECT_TRUE(versions::CheckDeployTarget(empty).isEmpty());
    EXPECT_TRUE(versions::DeployEmptyServer(empty).ok());
}

TEST(Deploy, UnwritableFolderIsReported)
{
    QTemporaryDir dir;
    writeFileIn(dir.filePath(QStringLiteral("file")), "x");
    // The chosen path is a file, so no "MirServer" folder can be made under it, and the report
    // carries an error.
    const auto report = versions::DeployEmptyServer(dir.filePath(QStringLiteral("file")));
    EXPECT_FALSE(report.ok());
    EXPECT_FALSE(report.error.isEmpty());
}

TEST(EnginePackage, NamedAfterTheEngineAndFoundIgnoringCase)
{
    QTemporaryDir dir;
    // The package name is the engine name as given, followed by "_引擎包.zip".
    EXPECT_EQ(versions::EnginePackageName(u8("HGE")), u8("HGE_引擎包.zip"));
    EXPECT_EQ(versions::EnginePackagePath(dir.path(), u8("HGE")), dir.filePath(u8("HGE_引擎包.zip")));
    writeFileIn(dir.filePath(u8("gom_引擎包.ZIP")), "zip");
    // Both the engine name and the extension differ in letter case from what is asked for. The
    // path that comes back is the spelling found on disk.
    EXPECT_EQ(versions::EnginePackagePath(dir.path(), u8("GOM")), dir.filePath(u8("gom_引擎包.ZIP")));
    // The check accepts an existing folder with an empty string. A missing folder gets a message
    // naming it, and an empty path gets a message of its own.
    EXPECT_FALSE(versions::CheckEngineTarget(dir.path()).size());
    EXPECT_EQ(versions::CheckEngineTarget(dir.filePath(u8("无"))), dir.filePath(u8("无")) + u8(" 不存在，请选择自己的传奇目录"));
    EXPECT_FALSE(versions::CheckEngineTarget(QString()).isEmpty());
}

// A configuration source without "Mir200/Castle" (and with Windows-made letter case) gives
// every other entry; the version's own files outside the set stay.
TEST(ConfigCopy, CopiesWhatTheSourceHasAndNamesWhatIsMissing)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString version = dir.filePath(QStringLiteral("version"));
    writeFileIn(source + QStringLiteral("/mud2/db/Id.DB"), "ids");
    writeFileIn(source + QStringLiteral("/Mir200/Map/0.map"), "map");
    writeFileIn(source + QStringLiteral("/Mir200/!Setup.txt"), "setup");
    writeFileIn(source + QStringLiteral("/Mir200/Envir/MonItems/鸡.txt"), "drops");
    writeFileIn(source + QStringLiteral("/Mir200/Envir/MONGEN.txt"), "mongen");
    writeFileIn(version + QStringLiteral("/Mir200/Envir/QuestDiary/keep.txt"), "keep");
    ASSERT_TRUE(versions::CheckConfigSource(source, version).isEmpty());

    versions::ConfigCopyPlan plan;
    const auto report = versions::CopyConfigToMaster(source, version, &plan);
    EXPECT_TRUE(report.ok());
    // Copied entries are recorded as paths that start with a backslash, are separated by
    // backslashes and use the set's letter case. They come in the order given here.
    EXPECT_EQ(plan.copied, (QStringList{u8("\\Mud2\\DB"), u8("\\Mir200\\Map"), u8("\\Mir200\\!Setup.txt"),
                                        u8("\\Mir200\\Envir\\MonItems"), u8("\\Mir200\\Envir\\Mongen.txt")}));
    // Every entry of the set that the source lacks is recorded, 17 of them, starting with
    // "\Mir200\Castle".
    EXPECT_EQ(plan.missing.size(), 17);
    EXPECT_EQ(plan.missing.value(0), u8("\\Mir200\\Castle"));
    EXPECT_EQ(readBytes(version + QStringLiteral("/Mud2/DB/Id.DB")), QByteArray("ids"));
    EXPECT_EQ(readBytes(version + u8("/Mir200/Envir/MonItems/鸡.txt")), QByteArray("drops"));
    EXPECT_EQ(readBytes(version + QStringLiteral("/Mir200/Envir/Mongen.txt")), QByteArray("mongen"));
    EXPECT_EQ(readBytes(version + QStringLiteral("/Mir200/Envir/QuestDiary/keep.txt")), QByteArray("keep"));
    // A missing entry is only recorded; nothing is made for it in the version.
    EXPECT_FALSE(treeOf(version).contains(u8("Mir200/Castle/")));
    const QString summary = versions::ConfigCopySummary(plan);
    // The summary gives the two counts and then the missing entries joined by "、", starting with
    // the first one in the plan.
    EXPECT_TRUE(summary.startsWith(u8("已复制 5 项配置到主端，读取端缺少 17 项：\\Mir200\\Castle、"))) << summary.toStdString();
}

TEST(ConfigCopy, RefusesAnEmptyMissingOrSameSource)
{
    QTemporaryDir dir;
    EXPECT_EQ(versions::CheckConfigSource(QString(), dir.path()), u8("请先选择读取端路径"));
    // A path of only spaces counts as no path at all.
    EXPECT_EQ(versions::CheckConfigSource(u8("  "), dir.path()), u8("请先选择读取端路径"));
    const QString missing = dir.filePath(QStringLiteral("none"));
    EXPECT_EQ(versions::CheckConfigSource(missing, dir.path()), missing + u8(" 不存在，请选择要复制配置的服务端"));
    // The version folder with a trailing separator is recognised as the version itself.
    EXPECT_EQ(versions::CheckConfigSource(dir.path() + QLatin1Char('/'), dir.path()), u8("读取端就是当前版本，无需复制"));
}

} // namespace

// A full temporary folder is named as full, not as Qt's "Unknown error" of a short write. The
// small full disk is a tmpfs, which only root may mount: elsewhere the case is skipped.
TEST(Deploy, FullTemporaryFolderIsSaidToBeFull)
{
    QTemporaryDir dir;
    const QString tiny = dir.filePath(QStringLiteral("tiny"));
    ASSERT_TRUE(QDir().mkpath(tiny));
    // mount fails unless the test runs as root, and the case is then skipped.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                   QStringLiteral("-o"), QStringLiteral("size=4k"),
                                                   QStringLiteral("tmpfs"), tiny}) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    QFile fill(tiny + QStringLiteral("/fill"));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    // 64 KiB cannot fit into a 4 KiB file system, so the write comes up short and leaves it full.
    // The short count is expected, so it is not checked.
    fill.write(QByteArray(64 * 1024, 'x')); // as much as fits
    fill.close();
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Pointing TMPDIR at the full mount makes Qt's temporary folder lie on it for the deployment.
    // The old value is restored right after, before any assertion can return early.
    qputenv("TMPDIR", QFile::encodeName(tiny));
    QString server;
    const filework::JobReport report = versions::DeployEmptyServer(dir.filePath(QStringLiteral("v")), &server);
    qputenv("TMPDIR", oldTmp);
    QProcess::execute(QStringLiteral("umount"), {tiny});
    EXPECT_TRUE(report.error.contains(u8("磁盘空间不足"))) << report.error.toStdString();
    // Nothing of the skeleton is left after the failure, not even its first level of folders.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("v/MirServer/Mir200"))));
}
