// korvane-cli newserver and batch-update, run as the user runs them: what they print and
// their exit status on success, refusal and failure.
#include "support/clirun.h"
#include "common/gbk.h"
#include "versions/copyfixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

using namespace copytest;

namespace {

using Result = CliResult;

// Unlike the ini tests, this wrapper passes the arguments unchanged, so each call names its own
// command.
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
    // The summary line is compared exactly. It is followed by the login port read from the base's
    // [LoginGate] GatePort=7000.
    EXPECT_EQ(r.out, u("copied 2, skipped 1, failed 0\n原始端的登录列表端口为：7000\n"));
    EXPECT_TRUE(QFileInfo(target + u("/Mud2/DB")).isDir());

    // Copying again onto an existing target, or into a folder inside the base, is refused with
    // status 1 and an exact message on stderr.
    r = cli({u("newserver"), u("copy"), base, target});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, u("此端已存在，请修改路径\n"));
    r = cli({u("newserver"), u("copy"), base, base + u("/Mir200/x")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, u("新端路径不能在原始端目录之内，请修改路径\n"));

    r = cli({u("newserver"), u("write"), target, u("100"), u("新区")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The increment of 100 turns 7000 into 7100. The change is reported as file, section, key, old
    // -> new.
    EXPECT_TRUE(r.out.startsWith(u("Config.ini [LoginGate] GatePort: 7000 -> 7100\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u("写入成功\n"))) << r.out.toStdString();
    EXPECT_TRUE(readBytes(target + u("/Config.ini")).contains("GatePort=7100"));
    // 7100 + 70000 = 77100, which is beyond 65535. The run fails, and the file still holds 7100.
    r = cli({u("newserver"), u("write"), target, u("70000"), u("新区")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(readBytes(target + u("/Config.ini")).contains("GatePort=7100"));
    r = cli({u("newserver"), u("write"), target, u("abc"), u("新区")});
    EXPECT_EQ(r.status, 1);
    // A non-numeric increment is refused before anything is printed on stdout.
    EXPECT_TRUE(r.err.startsWith(u("端口增加必须是整数"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

// "写入新端" killed at random moments: the file is always a whole state (all ports shifted
// the same number of times), never a mix, and nothing of ours is left beside it.
TEST(ServerCopyCli, NewServerWriteSurvivesKills)
{
    QTemporaryDir dir;
    const QString server = dir.filePath(u("区"));
    const QString config = server + u("/Config.ini");
    // The file after `k` writes of the increment 10.
    const auto state = [&](int k) {
        QByteArray text = "; root configuration\r\n";
        const char* sections[] = {"DBServer", "M2Server", "RunGate", "LoginGate", "SelGate", "LoginServer"};
        int n = 0;
        for (const char* section : sections) {
            text += QByteArray("[") + section + "]\r\n";
            for (const char* key : {"GatePort", "ServerPort"})
                text += QByteArray(key) + "=" + QByteArray::number(7000 + 10 * ++n + 10 * k) + "\r\n";
        }
        text += "[MirServer]\r\nMonPort=" + QByteArray::number(3000 + 10 * k) + "\r\n";
        text += "[GameConf]\r\nGameName=" + (k == 0 ? QByteArray("old") : gbk::lit("新区"))
                + "\r\nGameDirectory=" + (k == 0 ? QByteArray("old") : gbk::encode(server) + "\\") + "\r\n";
        return text;
    };
    put(config, state(0));
    QElapsedTimer clock;
    clock.start();
    const QStringList args = {u("newserver"), u("write"), server, u("10"), u("新区")};
    ASSERT_EQ(cli(args).status, 0);
    // The 20 ms floor keeps the kill window from being empty when the timed run was very fast.
    const qint64 runMs = std::max<qint64>(clock.elapsed(), 20);
    ASSERT_EQ(readBytes(config), state(1));

    int k = 1;
    int killed = 0;
    // The fixed seed makes the kill moments the same on every run of the test.
    QRandomGenerator random(35);
    for (int round = 0; round < 50; ++round) {
        QProcess p;
        p.start(QStringLiteral(KORVANE_CLI), args);
        ASSERT_TRUE(p.waitForStarted());
        // The sleep is up to 1.2 × runMs (runMs * 1200 µs), so some runs end before the kill.
        QThread::usleep(random.bounded(quint32(runMs * 1200)));
        p.kill();
        p.waitForFinished();
        const QByteArray now = readBytes(config);
        // Each finished write adds 10 to every port, so state k moves to k + 1. Any other content
        // fails the test. k - 1 counts the writes that landed.
        if (now == state(k + 1))
            ++k;
        else
            ASSERT_EQ(now, state(k)) << "round " << round << ": neither the old nor the new file";
        // Killing a process that has already ended leaves NormalExit, so only runs that were cut
        // short are counted.
        if (p.exitStatus() == QProcess::CrashExit)
            ++killed;
    }
    // The next run clears what a killed one may have left.
    ASSERT_EQ(cli(args).status, 0);
    EXPECT_EQ(readBytes(config), state(k + 1));
    // Only the configuration file may remain: no temporary file may be left beside it.
    EXPECT_EQ(listing(server), QStringList{u("Config.ini")});
    std::cout << "runs: 50, killed before their end: " << killed << ", writes that landed: " << k - 1 << "\n";
}

// A copy killed part way never leaves a half server under the target's name, and the next
// run neither refuses ("此端已存在") nor leaves the dead run's folder behind.
TEST(ServerCopyCli, KilledNewServerCopyLeavesNoHalfServer)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(u("base"));
    // 400 files of 2000 bytes make the copy long enough to be interrupted part way.
    for (int i = 0; i < 400; ++i)
        put(base + u("/Mir200/Envir/f%1.txt").arg(i), QByteArray(2000, 'x'));
    put(base + u("/Config.ini"), "[LoginGate]\r\nGatePort=7000\r\n");
    const QString target = dir.filePath(u("新区"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(cli({u("newserver"), u("copy"), base, target}).status, 0);
    const qint64 runMs = std::max<qint64>(clock.elapsed(), 20);
    // The timed run's target is removed, so each round starts with no target.
    QDir(target).removeRecursively();
    QRandomGenerator random(7);
    int halfMade = 0;
    for (int round = 0; round < 10; ++round) {
        QProcess p;
        p.start(QStringLiteral(KORVANE_CLI), {u("newserver"), u("copy"), base, target});
        ASSERT_TRUE(p.waitForStarted());
        QThread::usleep(random.bounded(quint32(runMs * 1000)));
        p.kill();
        p.waitForFinished();
        // The count is taken after every round, so a staging folder that stays is counted again in
        // later rounds.
        halfMade += QDir(dir.path()).entryList({u(".新区.korvane-newserver-*")}, QDir::Dirs | QDir::Hidden).size();
        // If the target exists under its real name, it must be complete, with the same listing as
        // the base.
        if (QFileInfo::exists(target)) {
            EXPECT_EQ(listing(target), listing(base)) << "round " << round;
            QDir(target).removeRecursively();
        }
    }
    std::cout << "copies killed while half made: " << halfMade << " of 10\n";
    const Result r = cli({u("newserver"), u("copy"), base, target});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(listing(target), listing(base));
    // The final run must clear every staging folder, leaving only the base and the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({u("base"), u("新区")}));
}

TEST(ServerCopyCli, BatchUpdateNamesEachTargetAndWhatFailed)
{
    QTemporaryDir dir;
    put(dir.filePath(u("cur/Mir200/Envir/MonGen.txt")), "gen");
    QDir().mkpath(dir.filePath(u("t1/mir200")));
    QDir().mkpath(dir.filePath(u("t2")));
    put(dir.filePath(u("targets.txt")), (dir.filePath(u("t1")) + u("\n\n") + dir.filePath(u("t2")) + u("\n")).toUtf8());
    put(dir.filePath(u("sources.txt")), "\\Mir200\\Envir\\MonGen.txt\r\n");
    const QStringList args = {u("batch-update"), dir.filePath(u("cur")), dir.filePath(u("targets.txt")),
                              dir.filePath(u("sources.txt"))};

    Result r = cli(args);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // One line per target, in the order of the targets file.
    EXPECT_EQ(r.out, dir.filePath(u("t1")) + u("更新完毕\n") + dir.filePath(u("t2")) + u("更新完毕\n"));
    EXPECT_EQ(readBytes(dir.filePath(u("t1/mir200/Envir/MonGen.txt"))), "gen");

    // "更新完毕" only for a target where everything was copied.
    put(dir.filePath(u("sources.txt")), "\\Mir200\\Gone.txt\n");
    // A missing source gives status 1 and no success line. stderr names the missing source and the
    // target that was not fully updated.
    r = cli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(u("源文件不存在"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(dir.filePath(u("t1")) + u("未全部更新"))) << r.err.toStdString();

    // A source that climbs out of the version is refused before anything is copied.
    put(dir.filePath(u("sources.txt")), "\\Mir200\\Envir\\MonGen.txt\r\n..\\cur\\Mir200\\Envir\\MonGen.txt\r\n");
    // t2 gets its own copy, so the test can show that the refusal touched nothing, including files
    // already there.
    put(dir.filePath(u("t2/Mir200/Envir/MonGen.txt")), "t2's own");
    const QStringList before = listing(dir.path());
    r = cli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u("..\\cur\\Mir200\\Envir\\MonGen.txt"))) << r.err.toStdString();
    EXPECT_EQ(readBytes(dir.filePath(u("t2/Mir200/Envir/MonGen.txt"))), "t2's own");
    EXPECT_EQ(listing(dir.path()), before);

    // An empty sources file is refused with an exact message.
    put(dir.filePath(u("sources.txt")), "");
    r = cli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, u("请先拖放要更新的文件或目录\n"));
}

} // namespace
