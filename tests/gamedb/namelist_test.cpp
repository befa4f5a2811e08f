/*
 * Tests NameList over the fixture item table and ReadVersionNames over a version folder written on
 * disk. The NameList tests cover exact lookup by GBK bytes, with the explanation taken from a
 * second field. They also cover nearest-name guessing that tolerates width, case or a
 * one-character edit. The version test damages one table, which then becomes a single error while
 * the other tables still load.
 */
#include "gamedb/gamedbfixtures.h"
#include "gamedb/namelist.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

QByteArray g(const char* s) { return gbk::encode(QString::fromUtf8(s)); }

// The fixture's items gain 金创药(小), one character shorter than 金创药(小)包, so a guess one edit from
// the former and two from the latter must pick the former. The field is asked for as "name" while
// the column is spelt "Name".
gamedb::NameList items()
{
    fixture::Table t = fixture::itemTable();
    t.rows.append({9, QString::fromUtf8("金创药(小)"), 0, 1, 1.0, false});
    gamedb::ParadoxTable table;
    EXPECT_TRUE(table.parse(fixture::build(t), QStringLiteral("StdItems.DB"), nullptr));
    return gamedb::NameList(table, QStringLiteral("name"), QStringLiteral("StdMode"));
}

} // namespace

TEST(NameList, KnowsNamesAndTheirExplanation)
{
    const gamedb::NameList names = items();
    EXPECT_EQ(names.entries().size(), 5); // the record with a blank name is left out
    EXPECT_TRUE(names.contains(g("金创药(小)包")));
    EXPECT_TRUE(names.contains(g(fixture::kFullName)));
    // Exact lookup: full-width brackets do not match here, though nearest maps them back.
    EXPECT_FALSE(names.contains(g("金创药（小）包")));
    ASSERT_NE(names.find(g("木剑")), nullptr);
    EXPECT_EQ(names.find(g("木剑"))->explanation, QStringLiteral("5"));
}

TEST(NameList, NearestNameByWidthCaseOrOneCharacter)
{
    const gamedb::NameList names = items();
    const QList<std::pair<const char*, const char*>> cases = {
        {"金创药(小)包", "金创药(小)包"},   // itself
        {"金创药（小）包", "金创药(小)包"}, // full-width brackets
        {"ｓｗｏｒｄ", "Sword"},            // full-width letters, other case
        {"SWORD", "Sword"},
        {"金创药(大)包", "金创药(小)包"},   // one character changed
        {"金创药(小", "金创药(小)"},        // one left out
        {"木剑剑", "木剑"},                 // one added
        {"铁剑剑剑", ""},                   // nothing close
        {"木", ""},                         // too short to guess from
    };
    for (auto [typed, meant] : cases)
        EXPECT_EQ(names.nearest(g(typed)), g(meant)) << typed;
}

TEST(NameList, ReadsTheNamesOfAVersion)
{
    QTemporaryDir dir;
    EXPECT_FALSE(gamedb::ReadVersionNames(dir.path()).anyTable);

    const QString folder = fixture::writeVersion(dir.path());
    writeBytes(folder + QStringLiteral("/Magic.db"), QByteArray("damaged"));
    const gamedb::VersionNames names = gamedb::ReadVersionNames(dir.path());
    EXPECT_TRUE(names.anyTable);
    EXPECT_TRUE(names.items.contains(g("木剑")));
    ASSERT_NE(names.monsters.find(g("骷髅")), nullptr);
    // 12 is 骷髅's Lvl in monsterTable, not its Race of 1.
    EXPECT_EQ(names.monsters.find(g("骷髅"))->explanation, QStringLiteral("12"));
    EXPECT_TRUE(names.magic.isEmpty());
    ASSERT_EQ(names.errors.size(), 1);
    EXPECT_TRUE(names.errors.first().contains(QStringLiteral("Magic.db")));
}
