// The new-server tool's rules: where a copy may go, the shift of the 27 ports of "Config.ini"
// with the name and directory written after them, and the refusals that leave the file alone.
#include "common/gbk.h"
#include "common/profilefile.h"
#include "copyfixture.h"
#include "versions/newserver.h"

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
        QByteArray text = "[Other]\r\nPort=1234\r\n";
        QByteArray section;
        int n = 0;
        for (const versions::PortEntry& e : versions::ServerPortEntries()) {
            ++n;
            if (e.section == "RunGate" && e.key.mid(8).toInt() > runGates)
                continue;
            if (e.section != section)
                text += "[" + e.section + "]\r\n";
            section = e.section;
            text += e.key + "=" + QByteArray::number(7000 + n) + "\r\n";
        }
        text += "[GameConf]\r\nGameName=" + gbk::lit("老区") + "\r\nDBName=HeroDB\r\n";
        put(config(), text);
    }
};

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
    EXPECT_EQ(versions::CheckNewServerTarget(at("gone"), at("gone")), u("请修改原始端路径"));
}

TEST_F(NewServer, PortsShiftByTheIncrement)
{
    struct Case {
        const char* increment;
        const char* gatePort1;
        const char* loginGate;
    };
    // RunGate GatePort1 is entry 5 (7005), LoginGate GatePort entry 21 (7021).
    const QList<Case> cases = {{"100", "7105", "7121"}, {"-100", "6905", "6921"},
                               {"abc", "7005", "7021"}, {"12端口", "7017", "7033"}};
    for (const Case& c : cases) {
        fullConfig();
        const versions::WriteOutcome outcome = versions::WriteNewServer(at("new"), u(c.increment), u("新区"));
        EXPECT_TRUE(outcome.ok) << c.increment;
        EXPECT_EQ(outcome.message, u("写入成功"));
        EXPECT_EQ(port("RunGate", "GatePort1"), c.gatePort1) << c.increment;
        EXPECT_EQ(port("LoginGate", "GatePort"), c.loginGate) << c.increment;
        EXPECT_EQ(port("Other", "Port"), "1234");
        EXPECT_EQ(port("GameConf", "DBName"), "HeroDB");
    }
}

TEST_F(NewServer, NameAndDirectoryFollowThePorts)
{
    fullConfig(8);
    ASSERT_TRUE(versions::WriteNewServer(at("new"), u("100"), u("新区一")).ok);
    for (int i = 9; i <= 16; ++i)
        EXPECT_EQ(port("RunGate", QByteArray("GatePort" + QByteArray::number(i))), "100") << i;
    EXPECT_EQ(port("RunGate", "GatePort8"), "7112");
    EXPECT_EQ(ProfileFile(config()).read(u("GameConf"), u("GameName")), u("新区一"));
    EXPECT_EQ(ProfileFile(config()).read(u("GameConf"), u("GameDirectory")), at("new") + u("\\"));

    // Applied twice, the ports shift twice.
    ASSERT_TRUE(versions::WriteNewServer(at("new"), u("100"), u("新区一")).ok);
    EXPECT_EQ(port("RunGate", "GatePort8"), "7212");
}

TEST_F(NewServer, MissingFileIsCreatedWithTheIncrement)
{
    QDir().mkpath(at("new"));
    ASSERT_TRUE(versions::WriteNewServer(at("new"), u("300"), u("新区")).ok);
    for (const versions::PortEntry& e : versions::ServerPortEntries())
        EXPECT_EQ(port(e.section.constData(), e.key.constData()), "300") << e.section.constData() << e.key.constData();
}

TEST_F(NewServer, RefusedWritesLeaveTheFileAsItWas)
{
    fullConfig();
    const QByteArray before = readBytes(config());

    const versions::WriteOutcome empty = versions::WriteNewServer(at("new"), QString(), u("x"));
    EXPECT_EQ(empty.message, u("请填写要递增的数字"));

    // 65500 + 100 leaves the range: named, and nothing written at all.
    ProfileFile(config()).writeBytes("LoginServer", "Port", QByteArray("65500"));
    const QByteArray shifted = readBytes(config());
    const versions::WriteOutcome high = versions::WriteNewServer(at("new"), u("100"), u("x"));
    EXPECT_FALSE(high.ok);
    EXPECT_TRUE(high.message.contains(u("[LoginServer] Port"))) << high.message.toStdString();
    EXPECT_TRUE(high.message.contains(u("65600")));
    EXPECT_EQ(readBytes(config()), shifted);

    const versions::WriteOutcome low = versions::WriteNewServer(at("new"), u("-7001"), u("x"));
    EXPECT_FALSE(low.ok);
    EXPECT_TRUE(low.message.contains(u("[DBServer] GatePort"))) << low.message.toStdString();
    EXPECT_EQ(readBytes(config()), shifted);
    EXPECT_NE(before, shifted);
}

TEST_F(NewServer, FailedWritesAreReportedNamingTheFile)
{
    const versions::WriteOutcome noFolder = versions::WriteNewServer(at("missing"), u("100"), u("x"));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.message.contains(u("missing"))) << noFolder.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("missing")));

    QDir().mkpath(at("new/Config.ini"));  // a folder where the file should be
    const versions::WriteOutcome blocked = versions::WriteNewServer(at("new"), u("100"), u("x"));
    EXPECT_FALSE(blocked.ok);
    EXPECT_TRUE(blocked.message.contains(u("Config.ini"))) << blocked.message.toStdString();
}

TEST_F(NewServer, CopiedServerShowsItsNameAndLoginGatePort)
{
    put(at("new/config.ini"), "[LoginGate]\r\nGatePort=7000\r\n[GameConf]\r\nGameName=" + gbk::lit("热血") + "\r\n");
    const versions::CopiedServer copied = versions::ReadCopiedServer(at("new"));
    EXPECT_EQ(copied.gameName, u("热血"));
    EXPECT_EQ(copied.labelText, u("原始端的登录列表端口为：7000"));
    EXPECT_EQ(versions::ReadCopiedServer(at("absent")).labelText, u("原始端的登录列表端口为："));
}

} // namespace
