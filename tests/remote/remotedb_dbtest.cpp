// RemoteDb and RemoteResult against the demo website's server: reading by column, GBK text
// both ways, connections closed on every path, and a server that is not there.
#include "common/gbk.h"
#include "remote/accountsignin.h"
#include "remote/remotedb.h"
#include "remote/sqlstatements.h"
#include "remote/wordadmin.h"
#include "remote/wordlibrary.h"
#include "testsite.h"

#include "common/profilefile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh TestSite when the demo server answers and is skipped, not failed,
// otherwise.
class RemoteDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestSite::available())
            GTEST_SKIP() << "the demo website is not running (scripts/site start)";
        site = std::make_unique<TestSite>(true);
    }
    std::unique_ptr<TestSite> site;
};

} // namespace

TEST_F(RemoteDbTest, ReadsColumnsByNameRowByRow)
{
    RemoteDb db(site->settings());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.execute(QByteArray("SELECT `uid`, `username`, `groupid`, `money` FROM `pp_user` "
                                      "WHERE `uid` IN (3, 6) ORDER BY `uid`")));
    // storeResult hands over the rows of the last statement; the cursor starts on the first row,
    // uid 3.
    RemoteResult r = db.storeResult();
    ASSERT_EQ(r.rowCount(), 2u);
    QByteArray name, money, missing = "kept";
    qint32 uid = 0, group = 0;
    EXPECT_TRUE(r.readText("username", name));
    EXPECT_TRUE(r.readInt("uid", uid));
    EXPECT_TRUE(r.readText("money", money));
    // A name missing from the result, or given in other case, makes the read return false and
    // leave the variable unchanged.
    EXPECT_FALSE(r.readText("password", missing)); // not among the result's columns
    EXPECT_FALSE(r.readText("USERNAME", missing)); // names match exactly
    EXPECT_EQ(name, "member");
    EXPECT_EQ(uid, 3);
    // money is read as the server's text, so both decimals are kept.
    EXPECT_EQ(money, "5.00");
    EXPECT_EQ(missing, "kept");
    EXPECT_TRUE(r.readText("username", name)); // the cursor does not move by reading
    EXPECT_EQ(name, "member");
    ASSERT_TRUE(r.nextRow());
    EXPECT_TRUE(r.readInt("groupid", group));
    EXPECT_TRUE(r.readText("username", name));
    EXPECT_EQ(group, 7);
    // Moving past the last row fails, and reads then fail too, so name keeps the second row's
    // value.
    EXPECT_FALSE(r.nextRow());
    EXPECT_FALSE(r.readText("username", name));
    EXPECT_EQ(name, "diamond");
    // free releases the rows and the count falls to 0.
    r.free();
    EXPECT_EQ(r.rowCount(), 0u);
}

TEST_F(RemoteDbTest, NullReadsAsEmptyTextOrZeroAndEmptyTableLeavesTheInteger)
{
    // Row 900 is given a NULL explanation to check how NULL is read.
    site->run("INSERT INTO `dy_jiaobenciku_field` (`aid`, `suoshuwenzi`, `suoshujieshi`) "
              "VALUES (900, 'X', NULL)");
    RemoteDb db(site->settings());
    ASSERT_TRUE(db.open());
    // query runs the statement and stores its result in one call.
    RemoteResult r = db.query(QByteArray("SELECT `suoshujieshi`, NULL AS `n` FROM `dy_jiaobenciku_field` WHERE `aid` = 900"));
    QByteArray text = "before";
    qint32 n = 5;
    EXPECT_TRUE(r.readText("suoshujieshi", text));
    // Both reads succeed: NULL gives an empty text and an integer 0, overwriting "before" and 5.
    EXPECT_TRUE(r.readInt("n", n));
    EXPECT_EQ(text, "");
    EXPECT_EQ(n, 0);

    // With no rows readInt fails and id keeps its 0.
    r = db.query(QByteArray("SELECT * FROM `pp_cms_book` WHERE `id` = 0"));
    qint32 id = 0;
    EXPECT_EQ(r.rowCount(), 0u);
    EXPECT_FALSE(r.readInt("id", id));
    EXPECT_EQ(id, 0);
}

TEST_F(RemoteDbTest, RejectedStatementGivesTheEmptyResult)
{
    RemoteDb db(site->settings());
    ASSERT_TRUE(db.open());
    // A statement the server rejects returns false and leaves nothing to store.
    EXPECT_FALSE(db.execute(QByteArray("SELECT * FROM `no_such_table`")));
    EXPECT_TRUE(db.storeResult().isEmpty());
    // No statement (a value that could not be joined) sends nothing and reads nothing.
    EXPECT_FALSE(db.execute(SqlStatements::wordsOwnedBy("")));
    EXPECT_EQ(db.query(SqlStatements::wordsOwnedBy("")).rowCount(), 0u);
    // A statement without a result set.
    EXPECT_TRUE(db.execute(QByteArray("UPDATE `pp_user` SET `money` = `money` WHERE `uid` = 2")));
    EXPECT_TRUE(db.storeResult().isEmpty());
}

TEST_F(RemoteDbTest, ChineseSurvivesTheRoundTripAsGbk)
{
    WordLibrary lib;
    ASSERT_TRUE(LoadWordLibrary(site->settings(), lib));
    const auto it = std::find_if(lib.cbegin(), lib.cend(),
                                 [](const WordEntry& e) { return e.command == gbk::lit("关闭/@EXIT"); });
    ASSERT_NE(it, lib.cend());
    EXPECT_EQ(it->engine, QByteArray("\xCD\xA8\xD3\xC3")); // 通用 in GBK
    EXPECT_EQ(gbk::decode(it->explanation), QString::fromUtf8("对话按钮：关闭NPC对话框，写作<关闭/@exit>"));
    const auto call = std::find_if(lib.cbegin(), lib.cend(), [](const WordEntry& e) { return e.command == "#CALL"; });
    ASSERT_NE(call, lib.cend());
    EXPECT_TRUE(gbk::decode(call->explanation).contains(QString::fromUtf8("[\\路径\\文件.txt]")));

    // And back: a GBK text written through RemoteDb reads as the same characters elsewhere.
    WordAdmin admin(site->settings());
    // add returns an empty message on success; uid 2 and an empty loaded list let the duplicate
    // check pass.
    ASSERT_EQ(admin.add({gbk::lit("传送到盟重"), gbk::lit("把人物传送到盟重土城"), gbk::lit("通用"),
                         gbk::lit("执行")}, "2", {}), QString());
    // site->value reads back through a separate connection as Unicode text, so a match shows the
    // GBK bytes were stored as the right characters.
    EXPECT_EQ(site->value("SELECT `suoshujieshi` FROM `dy_jiaobenciku_field` WHERE `suoshuwenzi` = '传送到盟重'"),
              QString::fromUtf8("把人物传送到盟重土城"));
}

// connectionsToDatabase counts what the server still has open, checked after each kind of
// operation.
TEST_F(RemoteDbTest, EveryOperationClosesItsConnection)
{
    const RemoteSettings s = site->settings();
    WordLibrary lib;
    ProfileFile config(QTemporaryDir().filePath("config.dat"));
    WebAccount account;
    WordAdmin admin(s);

    ASSERT_TRUE(LoadWordLibrary(s, lib));
    EXPECT_EQ(site->connectionsToDatabase(), 0);
    admin.refresh("2");
    ASSERT_FALSE(admin.list().isEmpty());
    EXPECT_EQ(site->connectionsToDatabase(), 0);
    // A sign-in that finds no row must close its connection just as a successful one does.
    EXPECT_FALSE(AccountSignIn::CheckAccount(s, config, "nobody", "x", false, account)); // no row
    EXPECT_EQ(site->connectionsToDatabase(), 0);
    EXPECT_TRUE(AccountSignIn::CheckAccount(s, config, "gold", "gold123", false, account));
    EXPECT_EQ(site->connectionsToDatabase(), 0);

    // A query without rows still closes: the library load finds nothing published.
    site->run("UPDATE `dy_jiaobenciku_field` SET `suoshukaifang` = 1");
    EXPECT_FALSE(LoadWordLibrary(s, lib));
    EXPECT_TRUE(lib.isEmpty());
    EXPECT_EQ(site->connectionsToDatabase(), 0);
    // openConnections is the client-side count; it too must be zero.
    EXPECT_EQ(RemoteDb::openConnections(), 0);
}

TEST(RemoteDbDownTest, EveryOperationEndsWithItsMessageWhenTheServerIsNotThere)
{
    if (!TestSite::available())
        GTEST_SKIP() << "the demo website is not running (scripts/site start)";
    TestSite site(true);
    const RemoteSettings dead = TestSite::deadSettings();
    // The bound is the connect time-out plus two seconds, in milliseconds: a time-out of 3 gives
    // 5000.
    const unsigned limitMs = (dead.connectTimeout + 2) * 1000;
    QTemporaryDir dir;
    ProfileFile config(dir.filePath("config.dat"));
    QElapsedTimer t;

    // Loading: false, the library as it was.
    WordLibrary lib = {{"1", "GOM", "1", "KEEP", ""}};
    t.start();
    EXPECT_FALSE(LoadWordLibrary(dead, lib));
    EXPECT_LT(t.elapsed(), limitMs);
    ASSERT_EQ(lib.size(), 1);

    WebAccount account;
    t.restart();
    const auto outcome = AccountSignIn::SignIn(dead, config, "gold", "gold123", false, false, account);
    EXPECT_LT(t.elapsed(), limitMs);
    EXPECT_EQ(outcome.message, QString::fromUtf8("服务器连接失败"));
    EXPECT_FALSE(account.signedIn());

    // The administration window's list came from the server; then the server went away.
    WordAdmin admin(site.settings());
    admin.refresh("2");
    ASSERT_FALSE(admin.list().isEmpty());
    const WordLibrary before = admin.list();
    // Later operations use the dead settings while the loaded list stays, so index 0 is a real row
    // for modify and remove.
    admin.setSettings(dead);
    const WordAdmin::Form form{"NEWCMD", gbk::lit("新命令"), gbk::lit("通用"), gbk::lit("执行")};
    t.restart();
    EXPECT_EQ(admin.add(form, "2", {}), QString::fromUtf8("写入失败"));
    EXPECT_EQ(admin.modify(0, form, "2"), QString::fromUtf8("更新失败"));
    EXPECT_EQ(admin.remove(0, "2"), QString::fromUtf8("删除失败"));
    admin.refresh("2"); // shows nothing and keeps the list
    // Four operations ran in this timing, add, modify, remove and refresh, so the bound is four
    // single limits.
    EXPECT_LT(t.elapsed(), 4 * limitMs);
    EXPECT_EQ(admin.list().size(), before.size());
    EXPECT_EQ(RemoteDb::openConnections(), 0);
}

TEST(RemoteDbDownTest, ConnectTimeOutBoundsAnUnansweredConnect)
{
    // An address that swallows the connection attempt: the connect time-out ends the wait.
    RemoteSettings s = RemoteSettings::builtIn();
    s.host = "10.255.255.1";
    s.connectTimeout = 1;
    RemoteDb db(s);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(db.open());
    // With a 1 second connect time-out the attempt must give up well inside 5 seconds.
    EXPECT_LT(t.elapsed(), 5000);
}
