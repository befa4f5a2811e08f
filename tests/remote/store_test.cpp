// The store's rules without a database: cents, member levels, file names, order numbers and
// the decision behind "下载此素材" with made-up answers from the database.
#include "common/gbk.h"
#include "common/u8.h"
#include "remote/remotesettings.h"
#include "remote/store.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace store;

// Each case pairs a price text with the cents CentsFromText must give, or nullopt where it must
// refuse. Up to two decimals are read, the leading digits may be left out and surrounding spaces
// are allowed, but a sign, a comma or a lone dot is refused. For example, ".05" reads as 5 and
// "12.5" as 1250, while "1.234" is refused.
TEST(StoreAmounts, TextToCents)
{
    const struct {
        const char* text;
        std::optional<qint64> cents;
    } cases[] = {
        {"12.50", 1250}, {"0.99", 99}, {"15.00", 1500}, {"0.00", 0}, {".50", 50}, {".05", 5},
        {"999.00", 99900}, {"12", 1200}, {"12.5", 1250}, {" 3.10 ", 310},
        {"", std::nullopt}, {".", std::nullopt}, {"1.234", std::nullopt}, {"-1.00", std::nullopt},
        {"abc", std::nullopt}, {"1,00", std::nullopt},
    };
    // The input text is streamed into the failure message so that a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(CentsFromText(c.text), c.cents) << c.text;
}

// Amounts under one unit are written without a leading zero, so 50 becomes ".50" and 0 becomes
// ".00". Each case also reads its text back with CentsFromText, which works because that parser
// accepts a leading dot.
TEST(StoreAmounts, CentsToTextAsTheWebsiteWritesIt)
{
    const struct {
        qint64 cents;
        const char* text;
    } cases[] = {{1250, "12.50"}, {50, ".50"}, {5, ".05"}, {0, ".00"}, {100, "1.00"}, {1911, "19.11"},
                 {99900, "999.00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CentsToText(c.cents), QByteArray(c.text)) << c.cents;
        EXPECT_EQ(CentsFromText(c.text), c.cents) << "round trip of " << c.text;
    }
}

// Groups "4" to "7" each have a level text and pay 100%, 90%, 80% or 50% of the price. Integer
// division rounds down: 99 × 8 / 10 gives 79 and 99 × 5 / 10 gives 49. Any other group, including
// the empty one, gets an empty text and pays the full price.
TEST(StoreLevels, TextAndChargedPricePerGroup)
{
    const struct {
        const char* group;
        const char* text;
        qint64 price;
        qint64 charged;
    } cases[] = {
        {"4", "您当前是普通会员，余额：", 99, 99},
        {"5", "您当前是白银会员，余额：", 99, 89},   // (99 × 9) div 10
        {"6", "您当前是金卡会员，余额：", 99, 79},
        {"7", "您当前是钻石会员，余额：", 1500, 750},
        {"7", "您当前是钻石会员，余额：", 99, 49},
        {"5", "您当前是白银会员，余额：", 0, 0},
        {"1", "", 1500, 1500},                         // any other group pays the full price
        {"", "", 850, 850},
        {"55", "", 850, 850},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelText(c.group), u8(c.text)) << c.group;
        EXPECT_EQ(ChargedPrice(c.group, c.price), c.charged) << c.group << " " << c.price;
    }
}

// The file name is the item text plus only the last suffix of the address's file. For example,
// "x.tar.gz" gives ".gz", and spaces in the text are kept.
TEST(StoreFiles, DownloadNameAndPictureAddress)
{
    EXPECT_EQ(DownloadFileName(u8("赤月恶魔怪物包"), u8("http://h:1/store/chiyue.zip")), u8("赤月恶魔怪物包.zip"));
    EXPECT_EQ(DownloadFileName(u8("a b"), u8("ftp://h/x.tar.gz")), u8("a b.gz"));

    // With only the website address set, the picture path is appended to it, followed by
    // "-pro_thumb".
    RemoteSettings s;
    s.websiteUrl = u8("http://site");
    EXPECT_EQ(PictureAddress(s, u8("/uploads/pro/22.jpg")), u8("http://site/uploads/pro/22.jpg-pro_thumb"));
    // The written file ends both addresses with a slash. After loading, websiteUrl has lost its
    // slash, and picture_host rather than url becomes the base for pictures, with no doubled slash
    // before the path.
    QTemporaryDir dir;
    QFile ini(dir.filePath(RemoteSettings::fileName()));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[website]\r\nurl=http://www.example.com/\r\npicture_host=http://img.example.com/\r\n");
    ini.close();
    const RemoteSettings loaded = RemoteSettings::load(dir.path());
    EXPECT_EQ(PictureAddress(loaded, u8("/p.jpg")), u8("http://img.example.com/p.jpg-pro_thumb"));
    EXPECT_EQ(loaded.websiteUrl, u8("http://www.example.com"));
}

// An order number is "KVD", then the purchase number, then six more characters: 3 + 1 + 6 = 10 for
// purchase number 7.
TEST(StoreOrders, NumbersDifferEvenForOnePurchaseNumber)
{
    QSet<QByteArray> seen;
    for (int i = 0; i < 200; ++i) {
        const QByteArray order = OrderNumber(7);
        EXPECT_TRUE(order.startsWith("KVD7")) << order.constData();
        EXPECT_EQ(order.size(), 3 + 1 + 6);
        seen.insert(order);
    }
    // Requiring more than 190 distinct numbers out of 200 tolerates a few random collisions
    // instead of demanding all be unique.
    EXPECT_GT(seen.size(), 190);
    // Different purchase numbers never meet, whatever the random digits.
    EXPECT_NE(OrderNumber(1).size(), OrderNumber(12).size());
}

namespace {

// Answers the store's two queries from fields a test sets. bought holds the ids the user owns, and
// an empty member means the database could not be read. memberReads counts member queries so a
// test can prove the balance was never asked for.
struct FakeDatabase {
    QSet<int> bought;
    std::optional<MemberStatus> member;
    int memberReads = 0;

    // The lambdas capture this and read the fields at call time, so the returned StoreQueries must
    // not outlive the FakeDatabase.
    StoreQueries queries()
    {
        return {[this](int id) { return bought.contains(id); },
                [this] {
                    ++memberReads;
                    return member;
                }};
    }
};

// Builds a request whose selected and shown product are the same, as after a double-click, so its
// price and address are known. Tests change selectedId afterwards to model a mismatch.
DownloadRequest shown(int id, const char* text, const char* price,
                      const char* address = "http://h/store/x.zip")
{
    DownloadRequest r;
    r.selectedId = id;
    r.selectedText = u8(text);
    r.shownId = id;
    r.shownPrice = price;
    r.shownAddress = u8(address);
    return r;
}

} // namespace

// The refusals are checked in order: nothing selected asks for a selection, and a selection that
// differs from the shown product asks for a double-click. With neither refusal but no member
// status, the decision is Nothing with empty text.
TEST(StoreDownloadDecision, RefusalsBeforeAnyPurchase)
{
    FakeDatabase db;
    db.member = MemberStatus{"4", "100.00"};

    DownloadRequest nothing;
    DownloadDecision d = DecideDownload(nothing, "3", db.queries());
    EXPECT_EQ(d.kind, DownloadDecision::Message);
    EXPECT_EQ(d.text, u8("请选择要下载的素材"));

    // Another product selected than the one shown: its price and address are not known.
    DownloadRequest other = shown(33, "赤月恶魔怪物包", "0.99");
    other.selectedId = 34;
    d = DecideDownload(other, "3", db.queries());
    EXPECT_EQ(d.kind, DownloadDecision::Message);
    EXPECT_EQ(d.text, u8("请双击选中要下载的素材"));

    db.member.reset(); // the database cannot be reached: nothing happens, nothing is said
    d = DecideDownload(shown(33, "赤月恶魔怪物包", "0.99"), "3", db.queries());
    EXPECT_EQ(d.kind, DownloadDecision::Nothing);
    EXPECT_TRUE(d.text.isEmpty());
}

// A product in bought downloads at once with the shown address and a file name built from the item
// text. memberReads staying 0 shows that the balance, here 0.00, was never read.
TEST(StoreDownloadDecision, BoughtProductDownloadsWithoutReadingTheBalance)
{
    FakeDatabase db;
    db.bought = {32};
    db.member = MemberStatus{"6", "0.00"};
    DownloadDecision d = DecideDownload(shown(32, "祖玛寺庙全套怪物", "8.50", "http://h:8/store/zuma.zip"),
                                        "5", db.queries());
    EXPECT_EQ(d.kind, DownloadDecision::Download);
    EXPECT_EQ(d.address, u8("http://h:8/store/zuma.zip"));
    EXPECT_EQ(d.fileName, u8("祖玛寺庙全套怪物.zip"));
    EXPECT_EQ(db.memberReads, 0);

    // An item text that would climb out of the material folder is refused.
    for (const char* text : {"../evil", "a/b", "..\\x"}) {
        d = DecideDownload(shown(32, text, "8.50"), "5", db.queries());
        EXPECT_EQ(d.kind, DownloadDecision::Message) << text;
        EXPECT_TRUE(d.text.contains(u8("不是有效的文件名"))) << text;
    }
}

// Confirmation needs the balance to cover the full price, not the discounted charge. For example,
// a silver member with 20.00 buying at 0.99 is charged 89 cents, and 2000 − 89 = 1911 is shown as
// "19.11". A balance exactly equal to the full price is enough, but 0.98 against 0.99 is not.
TEST(StoreDownloadDecision, BalanceAgainstFullPriceAndConfirmationText)
{
    const struct {
        const char* group;
        const char* money;
        const char* price;
        DownloadDecision::Kind kind;
        const char* text;
        qint64 charged;
    } cases[] = {
        // A diamond member pays 7.50 for 15.00 but must hold the full price.
        {"7", "10.00", "15.00", DownloadDecision::Recharge, "你的账户余额不足以下载此素材，是否去充值", 0},
        // The question names the price charged and the balance after it, as a person reads them.
        {"5", "20.00", "0.99", DownloadDecision::Confirm,
         "是否花费:0.89元购买 赤月恶魔怪物包 购买后剩余 19.11元", 89},
        {"7", "15.00", "15.00", DownloadDecision::Confirm,
         "是否花费:7.50元购买 赤月恶魔怪物包 购买后剩余 7.50元", 750},
        {"4", "0.99", "0.99", DownloadDecision::Confirm, "是否花费:0.99元购买 赤月恶魔怪物包 购买后剩余 0.00元", 99},
        {"6", "1.00", "0.99", DownloadDecision::Confirm, "是否花费:0.79元购买 赤月恶魔怪物包 购买后剩余 0.21元", 79},
        {"4", "0.98", "0.99", DownloadDecision::Recharge, "你的账户余额不足以下载此素材，是否去充值", 0},
    };
    for (const auto& c : cases) {
        FakeDatabase db;
        db.member = MemberStatus{c.group, c.money};
        // The uid argument "4" is independent of the member's group. purchase.uid must echo it
        // unchanged.
        const DownloadDecision d = DecideDownload(shown(33, "赤月恶魔怪物包", c.price), "4", db.queries());
        EXPECT_EQ(d.kind, c.kind) << c.group << " " << c.money << " " << c.price;
        EXPECT_EQ(d.text, u8(c.text));
        EXPECT_EQ(d.title, c.kind == DownloadDecision::Recharge ? u8("账户余额不足") : u8("确认购买"));
        // The decision carries the member status it read, with the money text exactly as the
        // database gave it.
        EXPECT_EQ(d.member.money, QByteArray(c.money));
        if (c.kind == DownloadDecision::Confirm) {
            EXPECT_EQ(d.purchase.uid, QByteArray("4"));
            EXPECT_EQ(d.purchase.productId, 33);
            EXPECT_EQ(d.purchase.fullPriceCents, CentsFromText(c.price));
            EXPECT_EQ(d.purchase.chargedCents, c.charged);
        }
    }
}

// A price of "0.00" yields FreeDownload with a question mentioning free, the address and the file
// name. purchase.productId stays 0, so no purchase is prepared. An unreadable price gets the same
// double-click message as a mismatched selection.
TEST(StoreDownloadDecision, FreeProductIsOfferedForDownloadNeverBought)
{
    FakeDatabase db;
    db.member = MemberStatus{"4", "5.00"};
    DownloadDecision d = DecideDownload(shown(40, "免费测试素材", "0.00", "http://h:8/store/free.zip"), "3",
                                        db.queries());
    EXPECT_EQ(d.kind, DownloadDecision::FreeDownload);
    EXPECT_TRUE(d.text.contains(u8("免费"))) << d.text.toStdString();
    EXPECT_EQ(d.address, u8("http://h:8/store/free.zip"));
    EXPECT_EQ(d.fileName, u8("免费测试素材.zip"));
    EXPECT_EQ(d.purchase.productId, 0);

    // A price text that does not read is no offer of anything.
    d = DecideDownload(shown(40, "免费测试素材", "abc"), "3", db.queries());
    EXPECT_EQ(d.kind, DownloadDecision::Message);
    EXPECT_EQ(d.text, u8("请双击选中要下载的素材"));
}
