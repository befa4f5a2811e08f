// Loading the word library from the website: what is loaded, its order, and what
// autocomplete is offered per engine.
#include "common/gbk.h"
#include "remote/wordlibrary.h"
#include "testsite.h"

#include <gtest/gtest.h>

namespace {

class WordLibraryLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestSite::available())
            GTEST_SKIP() << "the demo website is not running (scripts/site start)";
    }
};

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

} // namespace

TEST_F(WordLibraryLoadTest, DemoLibraryLoadsPublishedEntriesShortestFirstInServerOrder)
{
    TestSite site(true);
    WordLibrary lib;
    ASSERT_TRUE(LoadWordLibrary(site.settings(), lib));

    // The server's own order of the published rows, then ordered by GBK byte length only.
    QList<QPair<int, QString>> server;
    for (const auto& row : site.rows("SELECT `aid`, LENGTH(CONVERT(`suoshuwenzi` USING gbk)) "
                                     "FROM `dy_jiaobenciku_field` WHERE `suoshukaifang` = 0"))
        server.append({row[1].toInt(), row[0]});
    std::stable_sort(server.begin(), server.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_GE(server.size(), 300);
    ASSERT_EQ(lib.size(), server.size());
    for (int i = 0; i < lib.size(); ++i)
        ASSERT_EQ(QString::fromLatin1(lib[i].aid), server[i].second) << "position " << i;
    // Unpublished rows stay out.
    for (const WordEntry& e : lib)
        EXPECT_FALSE(gbk::decode(e.explanation).contains(QString::fromUtf8("待审核"))) << e.command.constData();
}

TEST_F(WordLibraryLoadTest, EqualLengthsKeepTheServersOrder)
{
    TestSite site;
    // Inserted in one order, numbered in another: the server answers in number order.
    site.run("INSERT INTO `dy_jiaobenciku_field` (`aid`, `suoshuwenzi`, `suoshuyinqing`, `suoshutiaojian`, "
             "`suoshukaifang`) VALUES "
             "(40, 'MAPMOVE', '通用', '1', 0), (12, 'TAKE', '通用', '1', 0), (31, 'GIVE', '通用', '1', 0), "
             "(7, 'SET', '通用', '1', 0), (25, 'GOTO', '通用', '1', 0), (3, '关闭', '通用', '3', 0), "
             "(50, 'MOV', '通用', '1', 0), (60, 'HIDDEN', '通用', '1', 1)");
    // And more than 16 of one length: below that, std::sort happens to keep equals in order.
    QList<QByteArray> sixes;
    for (int i = 0; i < 24; ++i) {
        const QByteArray command = "CMD" + QByteArray::number(999 - i);
        sixes << command;
        site.run("INSERT INTO `dy_jiaobenciku_field` (`aid`, `suoshuwenzi`, `suoshuyinqing`, `suoshutiaojian`, "
                 "`suoshukaifang`) VALUES (" + QByteArray::number(100 + i) + ", '" + command + "', 'GOM', '1', 0)");
    }
    WordLibrary lib;
    ASSERT_TRUE(LoadWordLibrary(site.settings(), lib));
    QList<QByteArray> commands;
    for (const WordEntry& e : lib)
        commands << e.command;
    EXPECT_EQ(commands, (QList<QByteArray>{"SET", "MOV", g("关闭"), "TAKE", "GOTO", "GIVE"} + sixes
                         + QList<QByteArray>{"MAPMOVE"}));
}

TEST_F(WordLibraryLoadTest, NoPublishedEntryFailsAndEmptiesTheLibrary)
{
    TestSite site;
    site.run("INSERT INTO `dy_jiaobenciku_field` (`aid`, `suoshuwenzi`, `suoshukaifang`) VALUES (1, 'GIVE', 1)");
    WordLibrary lib = {{"9", "GOM", "1", "OLD", ""}};
    EXPECT_FALSE(LoadWordLibrary(site.settings(), lib));
    EXPECT_TRUE(lib.isEmpty());
    EXPECT_EQ(site.connectionsToDatabase(), 0);
}

TEST_F(WordLibraryLoadTest, EachEngineIsOfferedItsOwnAndTheCommonEntries)
{
    TestSite site(true);
    WordLibrary lib;
    ASSERT_TRUE(LoadWordLibrary(site.settings(), lib));
    const QByteArray common = g("通用");
    for (const char* engine : {"GOM", "GEE", "HGE", "LEG"}) {
        QList<QByteArray> offered;
        ForEachOffered(lib, engine, [&](const QByteArray& w, int) { offered << w; });
        QList<QByteArray> expected;
        for (const WordEntry& e : lib)
            if (e.engine == engine || e.engine == common)
                expected << e.command;
        EXPECT_EQ(offered, expected) << engine;
        EXPECT_LT(offered.size(), lib.size()) << engine;
    }
    // The demo library spreads over every engine and holds commands written in Chinese.
    for (const char* engine : {"GOM", "GEE", "HGE"})
        EXPECT_TRUE(std::any_of(lib.cbegin(), lib.cend(), [&](const WordEntry& e) { return e.engine == engine; }));
    EXPECT_TRUE(std::any_of(lib.cbegin(), lib.cend(),
                            [](const WordEntry& e) { return quint8(e.command.at(0)) >= 0x80; }));
}
