// The new-server tool's rules: where a copy may go, the shift of the 27 ports of "Config.ini"
// with the name and directory written after them, and the refusals that leave the file alone.
#include "common/gbk.h"
#include "common/profilefile.h"
#include "copyfixture.h"
#include "versions/newserver.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace copytest;

namespace {

class NewServer : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const char* relative) const { return dir.filePath(u(relative)); }
    QString config() const { return at("new/Config.ini"); }
    QByteArray port(const QByteArray& section, const QByteArray& key) const
    {
        return ProfileFile(config()).readBytes(section, key, "<none>");
    }
    // A root configuration with every port entry at 7000 + its number, one extra section and
    // one extra key that the write must leave alone.
    void fullConfig(int runGates = 16)
    {
        // A section and key outside the port table, used to check how ports beyond the table are
        // shifted.
        QByteArray text = "[Other]\r\nPort=1234\r\n";
        QByteArray section;
        // n counts every table entry, including RunGate entries skipped below, so a key's value is
        // always 7000 plus its position in the table.
        int n = 0;
        for (const versions::PortEntry& e : versions::ServerPortEntries()) {
            ++n;
            // "GatePort" has 8 characters, so mid(8) of "GatePort12" is 12. With runGates 8,
            // GatePort9 to GatePort16 are left out.
            if (e.section == "RunGate" && e.key.mid(8).toInt() > runGates)
                continue;
            // A header is written only when the section changes from the previous entry.
            if (e.section != section)
                text += "[" + e.section + "]\r\n";
            section = e.section;
            text += e.key + "=" + QByteArray::number(7000 + n) + "\r\n";
        }
        // GameName is in GBK. DBName is a key the write must not touch.
        text += "[GameConf]\r\nGameName=" + gbk::lit("老区") + "\r\nDBName=HeroDB\r\n";
        put(config(), text);
    }
};

// Names are compared without regard to case: "servers/OLD" hits the existing "old", and
// "BASE/mir200/x/" counts as inside "base". "base2" only shares a prefix with "base", so it is
// allowed. A missing parent is named with backslashes.
TEST_F(NewServer, TargetsThatAreRefusedBeforeAnythingIsCopied)
{
    QDir().mkpath(at("base/Mir200"));
    QDir().mkpath(at("servers/old"));
    const QString base = at("base");
    struct Case {
        QString target;
        QString message;
    };
    const QList<Case> cases = {
        {"", u("请填写新端路径")},
        {"   ", u("请填写新端路径")},
        {at("servers/OLD"), u("此端已存在，请修改路径")},
        {at("base"), u("此端已存在，请修改路径")},
        {at("base/New"), u("新端路径不能在原始端目录之内，请修改路径")},
        {at("BASE/mir200/x/"), u("新端路径不能在原始端目录之内，请修改路径")},
        {at("nowhere/new"), u("新端路径的上级目录不存在：") + QDir::toNativeSeparators(at("nowhere")).replace('/', '\\')},
        {at("servers/new"), QString()},
        {at("base2"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versions::CheckNewServerTarget(c.target, base), c.message) << c.target.toStdString();
    // A base folder that does not exist is reported with this message, even though the target
    // equals the base.
    EXPECT_EQ(versions::CheckNewServerTarget(at("gone"), at("gone")), u("请修改原始端路径"));
}

TEST_F(NewServer, PortsShiftByTheIncrement)
{
    struct Case {
        const char* increment;
        const char* gatePort1;
        const char* loginGate;
        const char* other;
    };
    // RunGate GatePort1 is entry 5 (7005), LoginGate GatePort entry 21 (7021).
    const QList<Case> cases = {{"100", "7105", "7121", "1334"}, {"-100", "6905", "6921", "1134"},
                               {" +7 ", "7012", "7028", "1241"}};
    for (const Case& c : cases) {
        fullConfig();
        const versions::WriteOutcome outcome = versions::WriteNewServer(at("new"), u(c.increment), u("新区"));
        EXPECT_TRUE(outcome.ok) << c.increment << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.startsWith(u("写入成功\n"))) << outcome.message.toStdString();
        // 28 is the 27 table ports, all present here, plus Other's Port.
        EXPECT_TRUE(outcome.message.contains(u("28 个端口递增"))) << outcome.message.toStdString();
        EXPECT_EQ(port("RunGate", "GatePort1"), c.gatePort1) << c.increment;
        EXPECT_EQ(port("LoginGate", "GatePort"), c.loginGate) << c.increment;
        EXPECT_EQ(port("Other", "Port"), c.other) << "a port outside the table, shifted by default";
        EXPECT_EQ(port("GameConf", "DBName"), "HeroDB");
    }
}

// The whole file is rewritten once: comments, blank lines, line ends and spelling stay, only
// the values change, and keys the file lacks are not made up.
TEST_F(NewServer, OneRewriteThatChangesOnlyTheValues)
{
    // The key spelling "gateport " with its space is kept, but the space after "=" is not.
    // RunPort=0 is not listed among other ports, while RunPort=5000 is in a later test. Name=x is
    // not a port.
    const QByteArray before = "; ports\r\n[DBServer]\r\ngateport = 5100\r\nServerPort=6000\r\n\r\n"
                              "[LoginServer]\r\nGatePort=5500\r\nServerPort=5600\r\n"
                              "[MirServer]\r\nMonPort=3000\r\nRunPort=0\r\nName=x\r\n"
                              "[GameConf]\r\nGameName=" + gbk::lit("老区") + "\r\n";
    put(config(), before);
    const versions::NewServerPlan plan = versions::PlanNewServer(at("new"), u("10"), u("新区"));
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    // 4 table keys are present, so 27−4 = 23 are absent.
    EXPECT_EQ(plan.ports.size(), 4);
    EXPECT_EQ(plan.absent.size(), 23);
    ASSERT_EQ(plan.otherPorts.size(), 1);
    EXPECT_EQ(plan.otherPorts.first().key, "MonPort");
    EXPECT_EQ(plan.names.first().oldValue, gbk::lit("老区"));

    const QByteArray expected = "; ports\r\n[DBServer]\r\ngateport =5110\r\nServerPort=6010\r\n\r\n"
                                "[LoginServer]\r\nGatePort=5510\r\nServerPort=5610\r\n"
                                "[MirServer]\r\nMonPort=3010\r\nRunPort=0\r\nName=x\r\n"
                                "[GameConf]\r\nGameName=" + gbk::lit("新区") + "\r\nGameDirectory="
                                + gbk::encode(at("new")) + "\\\r\n";
    // With true, MonPort is shifted to 3010. GameDirectory is written after GameName as the target
    // path plus a backslash.
    EXPECT_EQ(versions::NewServerContent(plan, true), expected);
    // With false, other ports keep their values, so MonPort stays 3000.
    ASSERT_TRUE(versions::ApplyNewServerPlan(plan, false).ok);
    QByteArray kept = expected;
    kept.replace("MonPort=3010", "MonPort=3000");
    EXPECT_EQ(readBytes(config()), kept);
    // Nothing but Config.ini is left in the folder by the write.
    EXPECT_EQ(QDir(at("new")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u("Config.ini")});
}

// Every refusal is decided before anything is written: the file keeps its bytes.
TEST_F(NewServer, BadInputIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* increment;
        QString name;
        QString message;  // the start of the message
    };
    // DBServer GatePort is the lowest port (7001), LogServer Port the highest (7027).
    const QList<Case> cases = {
        {"", u("新区"), u("请填写要递增的数字")},
        {"abc", u("新区"), u("端口增加必须是整数")},
        {"12端口", u("新区"), u("端口增加必须是整数")},
        {"1e3", u("新区"), u("端口增加必须是整数")},
        {"100", u("新区\U0001F600"), u("新区名字含有无法写入配置文件的字符")},
        {"100", u("新\n区"), u("新区名字含有无法写入配置文件的字符")},
        {"58509", u("新区"), u("端口超出范围（1-65535）：[LogServer] Port 将变为 65536，未写入任何内容")},
        {"-7001", u("新区"), u("端口超出范围（1-65535）：[DBServer] GatePort 将变为 0，未写入任何内容")},
    };
    // The file is rebuilt each time so every case starts from the same bytes.
    for (const Case& c : cases) {
        fullConfig();
        const QByteArray before = readBytes(config());
        const versions::WriteOutcome outcome = versions::WriteNewServer(at("new"), u(c.increment), c.name);
        EXPECT_FALSE(outcome.ok) << c.increment;
        EXPECT_TRUE(outcome.message.startsWith(c.message)) << c.increment << " " << outcome.message.toStdString();
        EXPECT_EQ(readBytes(config()), before) << c.increment;
    }
    // The limits themselves are ports.
    for (const char* increment : {"58508", "-7000"}) {
        fullConfig();
        EXPECT_TRUE(versions::WriteNewServer(at("new"), u(increment), u("新区"), false).ok) << increment;
    }
    // Left by the last pass, -7000: 7001−7000 = 1.
    EXPECT_EQ(port("DBServer", "GatePort"), "1");
}

TEST_F(NewServer, AbsentKeysAreNotCreated)
{
    // RunGate GatePort9 to GatePort16 are missing (8 keys), and LoginServer Port is removed next,
    // so 9 are absent.
    fullConfig(8);
    ProfileFile(config()).writeBytes("LoginServer", "Port", std::nullopt);
    const versions::WriteOutcome outcome = versions::WriteNewServer(at("new"), u("100"), u("新区一"));
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(u("文件中没有的 9 个端口未添加"))) << outcome.message.toStdString();
    for (int i = 9; i <= 16; ++i)
        EXPECT_EQ(port("RunGate", QByteArray("GatePort" + QByteArray::number(i))), "<none>") << i;
    EXPECT_EQ(port("LoginServer", "Port"), "<none>");
    // GatePort8 is table entry 12: 7012+100 = 7112.
    EXPECT_EQ(port("RunGate", "GatePort8"), "7112");
    EXPECT_EQ(ProfileFile(config()).read(u("GameConf"), u("GameName")), u("新区一"));
    EXPECT_EQ(ProfileFile(config()).read(u("GameConf"), u("GameDirectory")), at("new") + u("\\"));

    // Applied twice, the ports shift twice.
    ASSERT_TRUE(versions::WriteNewServer(at("new"), u("100"), u("新区一")).ok);
    EXPECT_EQ(port("RunGate", "GatePort8"), "7212");
}

TEST_F(NewServer, OtherPortsShiftOnlyWhenChosen)
{
    fullConfig();
    // PortName=abc is not a number and is not listed. [Client] GatePort2 lies outside the table's
    // sections and counts as another port.
    put(config(), readBytes(config()) + "[MirServer]\r\nMonPort=64000\r\nRunPort=5000\r\nPortName=abc\r\n"
                                        "[Client]\r\nGatePort2=7100\r\n");
    const versions::NewServerPlan plan = versions::PlanNewServer(at("new"), u("1000"), u("新区"));
    ASSERT_TRUE(plan.error.isEmpty());
    QStringList others;
    for (const versions::IniChange& change : plan.otherPorts)
        others << QString::fromLatin1(change.section + " " + change.key + " " + change.newValue);
    // The list follows the order of the file. Each value is shifted by 1000, so MonPort goes 64000
    // → 65000.
    EXPECT_EQ(others, QStringList({u("Other Port 2234"), u("MirServer MonPort 65000"), u("MirServer RunPort 6000"),
                                   u("Client GatePort2 8100")}));
    EXPECT_TRUE(plan.otherPortsError.isEmpty());

    // 64000+2000 = 66000 is out of range. That fails only the other ports, not the plan as a
    // whole.
    const versions::NewServerPlan high = versions::PlanNewServer(at("new"), u("2000"), u("新区"));
    EXPECT_TRUE(high.error.isEmpty());
    EXPECT_EQ(high.otherPortsError, u("端口超出范围（1-65535）：[MirServer] MonPort 将变为 66000，未写入任何内容"));
    const QByteArray before = readBytes(config());
    EXPECT_FALSE(versions::ApplyNewServerPlan(high, true).ok);
    EXPECT_EQ(readBytes(config()), before);
    ASSERT_TRUE(versions::ApplyNewServerPlan(high, false).ok);
    EXPECT_EQ(port("MirServer", "MonPort"), "64000");
    // Applying without other ports still shifts the table: 7005+2000 = 9005.
    EXPECT_EQ(port("RunGate", "GatePort1"), "9005");
}

TEST_F(NewServer, FileChangedAfterItWasReadIsNotOverwritten)
{
    fullConfig();
    // The plan is made first. The file is then changed by another writer before the plan is
    // applied.
    const versions::NewServerPlan plan = versions::PlanNewServer(at("new"), u("100"), u("新区"));
    ASSERT_TRUE(plan.error.isEmpty());
    const QByteArray theirs = readBytes(config()) + "[Added]\r\nByAnother=1\r\n";
    put(config(), theirs);
    const versions::WriteOutcome outcome = versions::ApplyNewServerPlan(plan, true);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(u("在读取之后被修改过"))) << outcome.message.toStdString();
    EXPECT_EQ(readBytes(config()), theirs);
}

TEST_F(NewServer, FailedWritesAreReportedNamingTheFile)
{
    // The missing folder must not be created as a side effect of the failed write.
    const versions::WriteOutcome noFolder = versions::WriteNewServer(at("missing"), u("100"), u("x"));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.message.contains(u("missing"))) << noFolder.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("missing")));

    EXPECT_EQ(versions::WriteNewServer(u("  "), u("100"), u("x")).message, u("请填写新端路径"));

    // A server without its "Config.ini" does not get one made of increments.
    QDir().mkpath(at("bare"));
    const versions::WriteOutcome noFile = versions::WriteNewServer(at("bare"), u("100"), u("x"));
    EXPECT_FALSE(noFile.ok);
    EXPECT_TRUE(noFile.message.startsWith(u("找不到 "))) << noFile.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("bare/Config.ini")));

    // A folder named Config.ini blocks the file, and the message names it.
    QDir().mkpath(at("new/Config.ini"));  // a folder where the file should be
    const versions::WriteOutcome blocked = versions::WriteNewServer(at("new"), u("100"), u("x"));
    EXPECT_FALSE(blocked.ok);
    EXPECT_TRUE(blocked.message.contains(u("Config.ini"))) << blocked.message.toStdString();
}

// The copy is built in a hidden sibling and renamed at the end; what a dead run left is ours
// to remove, a running copy's is not.
TEST_F(NewServer, CopyIsStagedBesideTheTargetAndRenamedWhenComplete)
{
    const QString target = at("servers/新区");
    QDir().mkpath(at("servers"));
    // The staging folder lies in the target's own parent folder under a dot-prefixed name, so it
    // can be renamed into place.
    const QString staging = versions::NewServerStagingPath(target);
    EXPECT_EQ(QFileInfo(staging).absolutePath(), at("servers"));
    EXPECT_TRUE(QFileInfo(staging).fileName().startsWith(u(".新区.korvane-newserver-"))) << staging.toStdString();

    QProcess finished;
#ifdef Q_OS_WIN
    finished.start(u("cmd"), {u("/c"), u("exit")});
    // No process there lives as long as init does elsewhere; this test's own is alive too.
    const QString alivePid = QString::number(QCoreApplication::applicationPid());
#else
    finished.start(u("true"));
    const QString alivePid = u("1");  // init never ends
#endif
    ASSERT_TRUE(finished.waitForStarted());
    // The pid of a process that has already ended marks its staging folder as left by a dead run.
    const qint64 deadPid = finished.processId();
    ASSERT_TRUE(finished.waitForFinished());
    const QString dead = at("servers/.新区.korvane-newserver-") + QString::number(deadPid);
    const QString alive = at("servers/.新区.korvane-newserver-") + alivePid;
    // A dead run's folder, but for another target name. It is not this target's to remove.
    const QString other = at("servers/.旧区.korvane-newserver-") + QString::number(deadPid);
    for (const QString& folder : {dead, alive, other})
        put(folder + u("/Mir200/half.txt"));
    // Only the dead run's folder for this target is removed, so the count is 1.
    EXPECT_EQ(versions::RemoveStaleNewServerStaging(target), 1);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(alive));
    EXPECT_TRUE(QFileInfo::exists(other));

    put(staging + u("/Config.ini"), "[GameConf]\r\n");
    filework::JobReport failed;
    // One failed item is enough to abandon the copy: the staging folder is removed and no target
    // is made.
    failed.failed.append(filework::ItemOutcome());
    EXPECT_EQ(versions::FinishNewServerCopy(staging, target, failed), u("复制未完成，新端未建立：") + target);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_FALSE(QFileInfo::exists(target));

    put(staging + u("/Config.ini"), "[GameConf]\r\n");
    // An empty report means success: an empty message, and the staging folder becomes the target.
    EXPECT_EQ(versions::FinishNewServerCopy(staging, target, filework::JobReport()), QString());
    EXPECT_TRUE(QFileInfo(target + u("/Config.ini")).isFile());
    EXPECT_FALSE(QFileInfo::exists(staging));
}

TEST_F(NewServer, CopiedServerShowsItsNameAndLoginGatePort)
{
    // The file is written as lower-case config.ini and is still found.
    put(at("new/config.ini"), "[LoginGate]\r\nGatePort=7000\r\n[GameConf]\r\nGameName=" + gbk::lit("热血") + "\r\n");
    const versions::CopiedServer copied = versions::ReadCopiedServer(at("new"));
    EXPECT_EQ(copied.gameName, u("热血"));
    EXPECT_EQ(copied.labelText, u("原始端的登录列表端口为：7000"));
    // With no file the label keeps its text and shows no port.
    EXPECT_EQ(versions::ReadCopiedServer(at("absent")).labelText, u("原始端的登录列表端口为："));
}

} // namespace

TEST(EngineController, OursFirstThenTheOneTheVersionShips)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    auto touch = [&root](const char* name) {
        QFile f(QDir(root).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const QString ours = QDir(root).filePath(QString::fromUtf8("GameOfMir引擎控制器.exe"));
    // With no controller present, the tool's own path is returned so it can be named as missing.
    EXPECT_EQ(versions::EngineControllerPath(root), ours);  // none: ours, to be named as missing

    touch("gamecenter.EXE");  // a version made on Windows keeps its own letter case
    EXPECT_EQ(versions::EngineControllerPath(root), QDir(root).filePath(QStringLiteral("gamecenter.EXE")));

    touch("GameOfMir引擎控制器.exe");
    // When both exist, the tool's own controller is preferred over the one shipped with the
    // version.
    EXPECT_EQ(versions::EngineControllerPath(root), ours);
}
