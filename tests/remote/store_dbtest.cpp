// The store against the demo website's MariaDB: the catalogue as records, "has bought", and
// purchases: one transaction on the buyer's locked row, also when several run at once or the
// connection is cut half-way.
#include "common/u8.h"
#include "remote/store.h"
#include "testsite.h"

#include <QSet>
#include <gtest/gtest.h>

#include <latch>
#include <thread>

using namespace store;

namespace {


// Each test starts a fresh TestSite, or is skipped when the demo server does not answer.
class StoreDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestSite::available())
            GTEST_SKIP() << "the demo website is not running (scripts/site start)";
        site = std::make_unique<TestSite>(true);
    }

    // The balance comes back as the server's text, so decimals read as stored, e.g. "19.11".
    QString money(int uid) { return site->value("SELECT `money` FROM `pp_user` WHERE `uid` = " + QByteArray::number(uid)); }
    int purchases() { return site->value("SELECT COUNT(*) FROM `pp_cms_book`").toInt(); }
    // Amounts are in cents: 99 and 89 mean a full price of 0.99 and a charge of 0.89. between is
    // called at each purchase step with the connection's id, which the tests use to kill that
    // connection.
    PurchaseOutcome buy(int uid, int product, qint64 full, qint64 charged,
                        const std::function<void(PurchaseStep, unsigned long)>& between = {})
    {
        return RecordPurchase(site->settings(), {QByteArray::number(uid), product, full, charged}, between);
    }

    std::unique_ptr<TestSite> site;
};

} // namespace

TEST_F(StoreDb, CatalogueKeepsServerOrderAndWholeValues)
{
    // Categories and their products arrive in the server's order; the first category has cid 20
    // with products 22 then 31.
    const QList<CatalogueCategory> categories = ReadCatalogue(site->settings());
    QStringList names;
    for (const CatalogueCategory& c : categories)
        names << c.name;
    EXPECT_EQ(names, QStringList({u8("地图素材"), u8("怪物素材"), u8("装备素材"), u8("NPC与脚本")}));
    ASSERT_EQ(categories.size(), 4);
    EXPECT_EQ(categories[0].cid, QByteArray("20"));
    ASSERT_EQ(categories[0].products.size(), 2);
    EXPECT_EQ(categories[0].products[0].id, 22);
    EXPECT_EQ(categories[0].products[0].title, u8("盟重土城高清地图"));
    EXPECT_EQ(categories[0].products[1].id, 31);

    // A title with blanks and a description with line breaks arrive whole.
    const QList<CatalogueItem>& gear = categories[2].products;
    ASSERT_FALSE(gear.isEmpty());
    EXPECT_EQ(gear.last().title, u8("裁决之杖 全套外观 (高清)"));
    // ReadProduct loads one product's whole record by id.
    const std::optional<Product> p = ReadProduct(site->settings(), gear.last().id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title, u8("裁决之杖 全套外观 (高清)"));
    EXPECT_EQ(p->intro, u8("裁决之杖内观、外观\r\n含攻击特效\r\n适用 1.76 与 1.80 版本"));
    EXPECT_EQ(p->price, QByteArray("3.00"));
    EXPECT_EQ(p->pic, u8("/uploads/pro/38.jpg"));

    // An unknown id gives no product, an unreachable server an empty catalogue, and no connection
    // stays open afterwards.
    EXPECT_FALSE(ReadProduct(site->settings(), 9999));
    EXPECT_TRUE(ReadCatalogue(TestSite::deadSettings()).isEmpty());
    EXPECT_EQ(site->connectionsToDatabase(), 0);
}

TEST_F(StoreDb, MemberStatusAndHasBought)
{
    // Member 4 reads as group 5 with money 20.00; an unknown or empty uid gives no value.
    const std::optional<MemberStatus> silver = ReadMemberStatus(site->settings(), "4");
    ASSERT_TRUE(silver);
    EXPECT_EQ(silver->group, QByteArray("5"));
    EXPECT_EQ(silver->money, QByteArray("20.00"));
    EXPECT_FALSE(ReadMemberStatus(site->settings(), "999"));
    EXPECT_FALSE(ReadMemberStatus(site->settings(), ""));

    // Member 5 owns product 32 and member 4 does not; an empty uid or an unreachable server reads
    // as not bought.
    EXPECT_TRUE(HasBought(site->settings(), 32, "5"));
    EXPECT_FALSE(HasBought(site->settings(), 32, "4"));
    EXPECT_FALSE(HasBought(site->settings(), 32, ""));
    EXPECT_FALSE(HasBought(TestSite::deadSettings(), 32, "5"));
}

TEST_F(StoreDb, PurchaseChargesOnceAndRecordsTheRow)
{
    // Silver pays 89 cents for 0.99.
    const PurchaseOutcome first = buy(4, 33, 99, 89);
    ASSERT_EQ(first.kind, PurchaseOutcome::Bought);
    EXPECT_EQ(first.purchaseNumber, 3);
    EXPECT_EQ(first.balance, QByteArray("19.11"));
    EXPECT_EQ(money(4), u8("19.11"));
    const auto row = site->rows("SELECT `cid`, `id`, `order_id`, `pid`, `uid` FROM `pp_cms_book` WHERE `id` = 3");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0], u8("18"));
    // The order number returned is the one stored in the new row.
    EXPECT_EQ(row[0][2], QString::fromLatin1(first.orderNumber));
    EXPECT_TRUE(row[0][2].startsWith(u8("KVD3")));
    EXPECT_EQ(row[0][3], u8("33"));
    EXPECT_EQ(row[0][4], u8("4"));

    // The same product again: nothing charged, nothing recorded.
    EXPECT_EQ(buy(4, 33, 99, 89).kind, PurchaseOutcome::AlreadyBought);
    EXPECT_EQ(money(4), u8("19.11"));
    EXPECT_EQ(purchases(), 3);

    // The balance read under the lock decides, against the full price.
    EXPECT_EQ(buy(6, 22, 1500, 750).kind, PurchaseOutcome::Insufficient);
    EXPECT_EQ(money(6), u8("10.00"));
    EXPECT_EQ(purchases(), 3);

    // No such account, no server: nothing.
    EXPECT_EQ(buy(999, 33, 99, 99).kind, PurchaseOutcome::Failed);
    EXPECT_EQ(RecordPurchase(TestSite::deadSettings(), {"4", 31, 1000, 900}).kind, PurchaseOutcome::Failed);
    EXPECT_EQ(purchases(), 3);
    EXPECT_EQ(site->connectionsToDatabase(), 0);
}

TEST_F(StoreDb, EmptyPurchaseTableStartsAtOneAndAMissingTableRefuses)
{
    site->run("DELETE FROM `pp_cms_book`");
    // On an empty table the first purchase gets number 1; member 3 pays 5.00 and the column then
    // reads 0.00.
    const PurchaseOutcome first = buy(3, 36, 500, 500);
    ASSERT_EQ(first.kind, PurchaseOutcome::Bought);
    EXPECT_EQ(first.purchaseNumber, 1);
    EXPECT_EQ(first.balance, QByteArray(".00"));
    EXPECT_EQ(money(3), u8("0.00"));

    // With the purchase table renamed away the insert cannot run, and member 7 still has 100.00,
    // so no charge outlives the failed purchase.
    site->run("RENAME TABLE `pp_cms_book` TO `pp_cms_book_away`");
    EXPECT_EQ(buy(7, 33, 99, 99).kind, PurchaseOutcome::Failed);
    EXPECT_EQ(money(7), u8("100.00"));
    site->run("RENAME TABLE `pp_cms_book_away` TO `pp_cms_book`");
    EXPECT_EQ(purchases(), 1);
}

TEST_F(StoreDb, ConnectionCutBetweenStepsLeavesNeitherPurchaseNorCharge)
{
    // Each pass kills the purchase's own connection at one step; every pass must end Failed with
    // 100.00 and two rows, so nothing done before the cut remains.
    for (PurchaseStep cut : {PurchaseStep::Locked, PurchaseStep::Checked, PurchaseStep::Numbered,
                             PurchaseStep::Inserted, PurchaseStep::Charged}) {
        const PurchaseOutcome out = buy(7, 34, 1200, 1200, [&](PurchaseStep step, unsigned long id) {
            if (step == cut)
                site->run("KILL " + QByteArray::number(quint64(id)));
        });
        EXPECT_EQ(out.kind, PurchaseOutcome::Failed) << int(cut);
        EXPECT_EQ(money(7), u8("100.00")) << int(cut);
        EXPECT_EQ(purchases(), 2) << int(cut);
    }
    // Nothing was left half-done: the same purchase goes through afterwards.
    EXPECT_EQ(buy(7, 34, 1200, 1200).kind, PurchaseOutcome::Bought);
    EXPECT_EQ(money(7), u8("88.00"));
}

TEST_F(StoreDb, TwoPurchasesAtOnceOnOneAccountSpendTheBalanceOnce)
{
    // Balance 10.00 covers one of the two; the second runs while the first holds the lock,
    // and again both started together.
    const struct {
        int secondProduct;
        PurchaseOutcome::Kind secondKind;
    } cases[] = {{35, PurchaseOutcome::AlreadyBought}, {34, PurchaseOutcome::Insufficient}};
    for (const auto& c : cases) {
        site->run("UPDATE `pp_user` SET `money` = '10.00' WHERE `uid` = 3; "
                  "UPDATE `pp_cms_products` SET `price` = '6.00' WHERE `id` IN (34, 35); "
                  "DELETE FROM `pp_cms_book` WHERE `uid` = 3");
        std::latch firstHoldsTheLock(1);
        PurchaseOutcome first, second;
        std::thread a([&] {
            // Holding the locked row for 300 ms makes the second purchase wait on the lock and
            // then read the first one's result.
            first = buy(3, 35, 600, 600, [&](PurchaseStep step, unsigned long) {
                if (step == PurchaseStep::Locked) {
                    firstHoldsTheLock.count_down();
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
            });
        });
        std::thread b([&] {
            // The second thread starts only after the first has locked the buyer's row.
            firstHoldsTheLock.wait();
            second = buy(3, c.secondProduct, 600, 600);
        });
        a.join();
        b.join();
        EXPECT_EQ(first.kind, PurchaseOutcome::Bought);
        EXPECT_EQ(second.kind, c.secondKind);
        EXPECT_EQ(money(3), u8("4.00"));
        EXPECT_EQ(site->value("SELECT COUNT(*) FROM `pp_cms_book` WHERE `uid` = 3").toInt(), 1);
    }

    // Five rounds start both purchases together through a latch of two; exactly one may win,
    // leaving 4.00 and one row.
    for (int round = 0; round < 5; ++round) {
        site->run("UPDATE `pp_user` SET `money` = '10.00' WHERE `uid` = 3; DELETE FROM `pp_cms_book` WHERE `uid` = 3");
        std::latch go(2);
        PurchaseOutcome outs[2];
        std::thread t[2];
        for (int i = 0; i < 2; ++i)
            t[i] = std::thread([&, i] {
                go.arrive_and_wait();
                outs[i] = buy(3, 34 + i, 600, 600);
            });
        for (auto& th : t)
            th.join();
        EXPECT_EQ(int(outs[0].kind == PurchaseOutcome::Bought) + int(outs[1].kind == PurchaseOutcome::Bought), 1);
        EXPECT_EQ(money(3), u8("4.00"));
        EXPECT_EQ(site->value("SELECT COUNT(*) FROM `pp_cms_book` WHERE `uid` = 3").toInt(), 1);
    }
}

TEST_F(StoreDb, TwentyBuyersAtOnceGetTwentyNumbers)
{
    // Runs once with the existing purchases and once on an empty table, so numbering is tested
    // from both starts.
    for (bool emptyTable : {false, true}) {
        site->run("DELETE FROM `pp_user` WHERE `uid` >= 100");
        if (emptyTable)
            site->run("DELETE FROM `pp_cms_book`");
        const int before = purchases();
        QByteArray accounts = "INSERT INTO `pp_user` (`uid`, `username`, `groupid`, `money`) VALUES ";
        // Twenty members, uids 100 to 119, each with 1.00; the second pass gives them names ending
        // in e.
        for (int i = 0; i < 20; ++i)
            accounts += (i ? "," : "") + QByteArray("(") + QByteArray::number(100 + i) + ", 'buyer"
                + QByteArray::number(i) + (emptyTable ? "e'" : "'") + ", 5, 1.00)";
        site->run(accounts);

        std::latch go(20);
        PurchaseOutcome outs[20];
        std::vector<std::thread> threads;
        for (int i = 0; i < 20; ++i)
            threads.emplace_back([&, i] {
                go.arrive_and_wait();
                // All twenty buy product 33 at once, each charged 0.89.
                outs[i] = buy(100 + i, 33, 99, 89);
            });
        for (auto& t : threads)
            t.join();

        QSet<int> numbers;
        QSet<QByteArray> orders;
        for (const PurchaseOutcome& o : outs) {
            EXPECT_EQ(o.kind, PurchaseOutcome::Bought);
            numbers.insert(o.purchaseNumber);
            orders.insert(o.orderNumber);
        }
        // Twenty distinct purchase numbers, order numbers and row ids show no two buyers got the
        // same number.
        EXPECT_EQ(numbers.size(), 20);
        EXPECT_EQ(orders.size(), 20);
        EXPECT_EQ(purchases(), before + 20);
        EXPECT_EQ(site->value("SELECT COUNT(DISTINCT `id`) FROM `pp_cms_book`").toInt(), before + 20);
        // Each buyer is left with 1.00 minus 0.89, that is 0.11.
        EXPECT_EQ(site->value("SELECT COUNT(*) FROM `pp_user` WHERE `uid` >= 100 AND `money` = 0.11").toInt(), 20);
    }
}
