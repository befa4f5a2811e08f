// korvane-cli find and replace, run as the user runs them: UTF-8 texts, GBK files, paths in
// the order the window lists them, problems named, and the exit status.
#include "../versions/findfilesfixture.h"
#include "common/atomicfile.h"
#include "common/u8.h"
#include "support/clirun.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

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

namespace {

// A replacement killed at random moments, again and again: each file is always its old bytes or
// its new ones, and what a killed run left behind is cleared by the next run.
TEST(FindFilesCli, ReplaceKilledAtRandomLeavesEachFileOldOrNew)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u8("ver"));
    QDir().mkpath(root);
    const QByteArray before = FindFilesFixture::gbk("[@main]\r\n#ACT\r\nGIVE 甲 1\r\n").repeated(4000);
    const QByteArray after = FindFilesFixture::gbk("[@main]\r\n#ACT\r\nGIVE 乙 1\r\n").repeated(4000);
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        names << QStringLiteral("s%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        writeBytes(root + QLatin1Char('/') + names.last(), before);
    }
    const QString from = u8("甲"), to = u8("乙");

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(cli({u8("replace"), root, u8("*.txt"), from, to}).status, 0);
    ASSERT_EQ(cli({u8("replace"), root, u8("*.txt"), to, from}).status, 0);
    const qint64 oneRunUs = clock.nsecsElapsed() / 2000;

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    SCOPED_TRACE(QStringLiteral("seed %1, one run %2 us").arg(seed).arg(oneRunUs).toStdString());
    const QString prefix = QLatin1String(atomicfile::kTemporaryPrefix);
    // A run killed before it wrote anything clears nothing: leftovers of any killed run may
    // still be there until a run writes into the folder, but never one of a live process.
    QStringList killed;
    for (int round = 0; round < 50; ++round) {
        QProcess child;
        child.start(QStringLiteral(KORVANE_CLI),
                    {u8("replace"), root, u8("*.txt"), round % 2 ? to : from, round % 2 ? from : to});
        ASSERT_TRUE(child.waitForStarted());
        killed << prefix + QString::number(child.processId()) + u8("-");
        QThread::usleep(random.bounded(quint32(oneRunUs + oneRunUs / 2 + 1)));
        child.kill();
        child.waitForFinished();
        QStringList left = QDir(root).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : left) {
            if (name.startsWith(prefix)) {
                EXPECT_TRUE(std::any_of(killed.cbegin(), killed.cend(), [&](const QString& p) { return name.startsWith(p); }))
                    << name.toStdString();
                continue;
            }
            const QByteArray bytes = readBytes(root + QLatin1Char('/') + name);
            EXPECT_TRUE(bytes == before || bytes == after) << "round " << round << ": " << name.toStdString();
        }
    }
    EXPECT_EQ(cli({u8("replace"), root, u8("*.txt"), from, to}).status, 0);
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    for (const QString& name : names)
        EXPECT_EQ(readBytes(root + QLatin1Char('/') + name), after) << name.toStdString();
}

TEST(FindFilesCli, MissingFolderIsSaidToBeMissing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u8("没有"));
    for (const QStringList& args : {QStringList{u8("find"), missing, u8("*.txt"), u8("怪物")},
                                    QStringList{u8("replace"), missing, u8("*.txt"), u8("怪物"), u8("妖怪")}}) {
        const Result r = cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(u8("文件夹不存在：") + missing)) << r.err.toStdString();
    }
}

} // namespace
