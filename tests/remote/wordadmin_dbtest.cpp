// The administration window's statements on the website's tables: add, modify, delete and
// the list, for the signed-in account only, with hostile texts in every joined value.
#include "common/gbk.h"
#include "remote/wordadmin.h"
#include "testsite.h"

#include <gtest/gtest.h>

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

class WordAdminDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestSite::available())
            GTEST_SKIP() << "the demo website is not running (scripts/site start)";
        site = std::make_unique<TestSite>();
        // Account 3 owns two entries, account 4 one.
        site->run("INSERT INTO `dy_jiaobenciku` (`id`, `title`) VALUES (5, 'GIVE'), (8, 'TAKE'), (9, 'MAP');"
                  "INSERT INTO `dy_jiaobenciku_field` VALUES "
                  "(5, 'GIVE', '给予物品', '通用', '1', 0, 3), (8, 'TAKE', '收取物品', 'GOM', '2', 1, 3), "
                  "(9, 'MAP', '传送', 'GEE', '1', 0, 4)");
    }

    QList<QList<QString>> fields() { return site->table("dy_jiaobenciku_field", "`aid`"); }
    QList<QList<QString>> records() { return site->table("dy_jiaobenciku", "`id`"); }

    std::unique_ptr<TestSite> site;
};

WordAdmin::Form form(const QByteArray& command, const QByteArray& translation,
                     const char* engine = "通用", const char* kind = "执行")
{
    return {command, translation, g(engine), g(kind)};
}

QStringList commands(const WordLibrary& list)
{
    QStringList out;
    for (const WordEntry& e : list)
        out << gbk::decode(e.command);
    return out;
}

} // namespace

TEST_F(WordAdminDbTest, ListHoldsTheAccountsOwnEntriesInServerOrder)
{
    WordAdmin admin(site->settings());
    admin.refresh("3");
    EXPECT_EQ(commands(admin.list()), (QStringList{"GIVE", "TAKE"}));
    EXPECT_EQ(admin.list()[1].aid, "8");
    EXPECT_EQ(admin.list()[1].engine, "GOM");
    EXPECT_EQ(admin.list()[1].kind, "2");
    EXPECT_EQ(gbk::decode(admin.list()[1].explanation), QString::fromUtf8("收取物品"));
    // Nobody signed in: no statement, an empty list.
    admin.refresh("");
    EXPECT_TRUE(admin.list().isEmpty());
}

TEST_F(WordAdminDbTest, AddToAnEmptyTableGivesNumberOne)
{
    site->run("DELETE FROM `dy_jiaobenciku_field`");
    WordAdmin admin(site->settings());
    ASSERT_EQ(admin.add(form("mapmove", g("传送到地图坐标"), "GOM", "检测"), "3", {}), QString());
    const auto rows = fields();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QList<QString>{"1", "MAPMOVE", QString::fromUtf8("传送到地图坐标"), "GOM", "2", "0", "3"}));
    EXPECT_EQ(commands(admin.list()), QStringList{"MAPMOVE"});
}

TEST_F(WordAdminDbTest, AddTakesTheLargestNumberPlusOneAndKeepsOtherRows)
{
    const auto before = fields();
    const auto recordsBefore = records();
    WordAdmin admin(site->settings());
    ASSERT_EQ(admin.add(form(g("传送/@move"), g("对话按钮"), "通用", "其他"), "3", {}), QString());
    const auto after = fields();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.mid(0, before.size()), before);
    // Only ASCII letters are upper-cased; an unknown kind word is stored as typed.
    EXPECT_EQ(after.last(), (QList<QString>{"10", QString::fromUtf8("传送/@MOVE"), QString::fromUtf8("对话按钮"),
                                            QString::fromUtf8("通用"), QString::fromUtf8("其他"), "0", "3"}));
    EXPECT_EQ(records(), recordsBefore);
    EXPECT_EQ(commands(admin.list()), (QStringList{"GIVE", "TAKE", QString::fromUtf8("传送/@MOVE")}));
}

TEST_F(WordAdminDbTest, AddRefusesACommandAlreadyInTheListOrTheLoadedLibrary)
{
    WordAdmin admin(site->settings());
    admin.refresh("3");
    const WordLibrary loaded = {{"9", "GEE", "1", "MAP", ""}};
    const QString duplicate = QString::fromUtf8("词库中已经有此命令，不要重复添加");
    EXPECT_EQ(admin.add(form("give", g("给予")), "3", loaded), duplicate);
    EXPECT_EQ(admin.add(form("Map", g("传送")), "3", loaded), duplicate);
    EXPECT_EQ(fields().size(), 3);
}

TEST_F(WordAdminDbTest, ModifyChangesTheSelectedEntryAndStoresWhatAddRefuses)
{
    const auto before = fields();
    WordAdmin admin(site->settings());
    admin.refresh("3");
    ASSERT_EQ(admin.modify(1, form("#take", g("收取"), "HGE", "系统"), "3"), QString());
    const auto after = fields();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    // suoshukaifang and the owner stay; no emptiness or "#" check when modifying.
    EXPECT_EQ(after[1], (QList<QString>{"8", "#TAKE", QString::fromUtf8("收取"), "HGE", "3", "1", "3"}));
    EXPECT_EQ(commands(admin.list()), (QStringList{"GIVE", "#TAKE"}));
}

TEST_F(WordAdminDbTest, DeleteRemovesTheEntryAndItsRecord)
{
    WordAdmin admin(site->settings());
    admin.refresh("3");
    ASSERT_EQ(admin.remove(0, "3"), QString());
    EXPECT_EQ(site->value("SELECT GROUP_CONCAT(`aid` ORDER BY `aid`) FROM `dy_jiaobenciku_field`"), "8,9");
    EXPECT_EQ(site->value("SELECT GROUP_CONCAT(`id` ORDER BY `id`) FROM `dy_jiaobenciku`"), "8,9");
    EXPECT_EQ(commands(admin.list()), QStringList{"TAKE"});
}

TEST_F(WordAdminDbTest, ModifyAndDeleteTouchOnlyTheSignedInAccountsRows)
{
    // A list made for account 3 while account 4 is signed in (a stale window): nothing of
    // account 3 may change.
    const auto before = fields();
    const auto recordsBefore = records();
    WordAdmin admin(site->settings());
    admin.refresh("3");
    EXPECT_EQ(admin.modify(0, form("HACKED", g("改")), "4"), QString());
    WordAdmin stale(site->settings());
    stale.refresh("3");
    EXPECT_EQ(stale.remove(0, "4"), QString());
    EXPECT_EQ(fields(), before);
    EXPECT_EQ(records(), recordsBefore);
    // Nobody signed in: refused before anything is sent.
    stale.refresh("3");
    EXPECT_EQ(stale.remove(0, ""), QString::fromUtf8("登录后才可以使用远程素材功能"));
    EXPECT_EQ(fields(), before);
}

TEST_F(WordAdminDbTest, HostileTextsAreStoredAsPlainTextAndChangeNothingElse)
{
    // Quotes, backslashes, comment starts, and GBK lead bytes followed by 0x5C (縗 is BF 5C,
    // a whole character) or by a quote, where a client escaping in another character set
    // would let the backslash it adds be swallowed or leave the quote bare.
    const QList<QByteArray> hostile = {
        "'", "\\", "\\'", "x'); DELETE FROM `dy_jiaobenciku_field`; -- ",
        "\xBF\x5C'", "\xBF\x5C' OR '1'='1", "\xBF\x5C\\", "\xBF'", "\xBF\x5C", "a\"b`c%_\r\n\x1A", "\x81\x5C'\x81\x5C",
    };
    WordAdmin admin(site->settings());
    admin.refresh("3");
    int expectedRows = 3;
    for (int i = 0; i < hostile.size(); ++i) {
        const QByteArray& v = hostile[i];
        const auto before = fields();
        // Each joined text in turn: command, translation, engine, kind.
        const QByteArray command = "CMD" + QByteArray::number(i) + v;
        ASSERT_EQ(admin.add({command, v, v, v}, "3", {}), QString()) << i;
        const auto after = fields();
        const QString stored = site->value("SELECT HEX(CONCAT(`suoshuwenzi`, '|', `suoshujieshi`, '|', "
                                           "`suoshuyinqing`, '|', `suoshutiaojian`)) FROM `dy_jiaobenciku_field` "
                                           "WHERE `aid` = (SELECT MAX(`aid`) FROM `dy_jiaobenciku_field`)");
        if (v == "\xBF'") {
            // Not a GBK text (a lead byte before a quote is no character): the server refuses
            // the row, and nothing is written.
            EXPECT_EQ(after, before) << i;
            continue;
        }
        ++expectedRows;
        ASSERT_EQ(after.size(), expectedRows) << i;
        EXPECT_EQ(after.mid(0, before.size()), before) << i;
        const QByteArray upper = WordAdmin::storedCommand(command);
        EXPECT_EQ(QByteArray::fromHex(stored.toLatin1()), upper + "|" + v + "|" + v + "|" + v) << i;
    }

    // Modify with the same values, in the engine and the kind too: only the selected row
    // changes, and it holds the texts as typed.
    admin.refresh("3");
    const QByteArray selected = admin.list().at(0).aid;
    for (int i = 0; i < hostile.size(); ++i) {
        const QByteArray& v = hostile[i];
        const auto before = fields();
        ASSERT_EQ(admin.modify(0, {"X" + v, v, v, v}, "3"), QString()) << i;
        const auto after = fields();
        ASSERT_EQ(after.size(), before.size());
        for (int r = 1; r < after.size(); ++r)
            EXPECT_EQ(after[r], before[r]) << i << " row " << r;
        if (v == "\xBF'")
            continue; // refused by the server as above
        const QString stored = site->value("SELECT HEX(CONCAT(`suoshuyinqing`, '|', `suoshutiaojian`)) FROM "
                                           "`dy_jiaobenciku_field` WHERE `aid` = " + selected);
        EXPECT_EQ(QByteArray::fromHex(stored.toLatin1()), v + "|" + v) << i;
    }
}
