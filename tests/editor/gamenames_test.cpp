// The version's names in scripts: which argument of which command names an item, a monster or a
// map, what counts as a name at all, the names read from a small version (gamenamesfixture.h),
// and the script check reporting the names the version lacks.
#include "common/gbk.h"
#include "common/u8.h"
#include "editor/gamenames.h"
#include "editor/scriptmodel.h"
#include "editor/gamenamesfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Gtest looks for a PrintTo overload matching the value's type, so a failed EXPECT_EQ on two
// QStrings prints both texts instead of raw bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

using gamenames::GameNames;
using gamenames::NameKind;

// Every name function here takes bytes, so g turns each UTF-8 literal in this test into that byte
// form through gbk::lit before it is passed in.
QByteArray g(const char* utf8) { return gbk::lit(utf8); }

using Version = fixture::NamesVersion;

void write(const QString& path, const QByteArray& bytes) { fixture::writeFile(path, bytes); }

// NameArgument holds byte offsets into the line, with end exclusive, so mid(start, end - start)
// cuts out exactly the argument; in "GIVE 木剑 1" that is start 5 and end 9, as each hanzi is two
// bytes.
QString text(const QByteArray& line, const gamenames::NameArgument& a)
{
    return gbk::decode(line.mid(a.start, a.end - a.start));
}

// Anything that is neither Item nor Monster falls through to 'P', the letter used for maps.
char kindLetter(NameKind kind) { return kind == NameKind::Item ? 'I' : kind == NameKind::Monster ? 'M' : 'P'; }

// "I:木剑 P:3": the name arguments of a line, by kind.
QString arguments(const char* utf8, bool goods = false)
{
    const QByteArray line = g(utf8);
    // Entries keep the order NameArguments gives, so a line naming a map and a monster reads "P:3
    // M:鸡", as MONGENEX does.
    QStringList out;
    for (const gamenames::NameArgument& a : gamenames::NameArguments(line, goods))
        out << QStringLiteral("%1:%2").arg(QLatin1Char(kindLetter(a.kind))).arg(text(line, a));
    return out.join(QLatin1Char(' '));
}

// Finding lines count from zero, so one is added; a finding on a script's fourth line prints as "4
// unknown-item …".
QStringList messages(const QList<script::Finding>& findings)
{
    QStringList out;
    for (const script::Finding& f : findings)
        out << QStringLiteral("%1 %2 %3").arg(f.line + 1).arg(check::KindId(f.kind), f.message);
    return out;
}

} // namespace

// With goods set, the line is read as a [goods] entry whose first field is an item, with no
// command in front; a blank goods line gives nothing.
TEST(GameNames, WhichArgumentOfWhichCommandNamesWhat)
{
    const struct {
        const char* line;
        bool goods;
        const char* expected;
    } cases[] = {
        {"GIVE 木剑 1", false, "I:木剑"},
        {"  take 金创药(小)包 2 ;收回", false, "I:金创药(小)包"},
        {"TAKEW 木剑", false, "I:木剑"},
        {"!CHECKITEM 木剑 1", false, "I:木剑"},
        {"CHECKITEMW\t木剑\t1", false, "I:木剑"},
        {"CHECKDURA 木剑 10", false, "I:木剑"},
        {"CHECKDURAEVA 木剑 10", false, "I:木剑"},
        {"MONGEN 鸡 5 3", false, "M:鸡"},
        {"MOBPLACE 骷髅 1", false, "M:骷髅"},
        {"RECALLMOB 骷髅", false, "M:骷髅"},
        {"MOVEMOBTO 骷髅 3 1 1", false, "M:骷髅"},
        {"MONGENEX 3 330 330 鸡 2 5", false, "P:3 M:鸡"},
        {"MONGENEX 3 330", false, "P:3"},
        {"MAP 3", false, "P:3"},
        {"MAPMOVE MoonCave 10 10", false, "P:MoonCave"},
        {"PARAM1 3", false, "P:3"},
        {"MONCLEAR 3", false, "P:3"},
        {"CLEARMAPMON 3 鸡", false, "P:3"},
        {"CHECKMONMAP 3 10", false, "P:3"},
        {"CHECKHUM 3 1", false, "P:3"},
        {"ISONMAP 3", false, "P:3"},
        {"CHECKRANGEMONCOUNT 3 10 10 5 1", false, "P:3"},
        {"CHECKMAPHUMANCOUNT 3 > 1", false, "P:3"},
        {"木剑 10 1", true, "I:木剑"},
        {"GIVE", false, ""},                 // no argument yet
        {"GIVEGOLD 木剑", false, ""},        // another command
        {"SENDMSG 5 GIVE 木剑", false, ""},  // only the command at the line's start counts
        {"; GIVE 木剑", false, ""},
        {"GIVE ;木剑", false, ""},
        {"GIVE // 木剑", false, ""},
        {"  ", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(arguments(c.line, c.goods), u8(c.expected)) << c.line;
}

// Variables in <$…>, %-variables, a letter or two followed by digits, plain numbers, "*", labels
// and the empty text are not names; a number counts only for maps, which are named by numbers.
TEST(GameNames, VariablesNumbersAndWildcardsAreNoNames)
{
    const struct {
        const char* argument;
        NameKind kind;
        bool name;
    } cases[] = {
        {"金创药(小)包", NameKind::Item, true},
        {"Sword", NameKind::Item, true},
        {"<$STR(S1)>", NameKind::Item, false},
        {"<$USERNAME>的项链", NameKind::Item, false},
        {"%S1", NameKind::Item, false},
        {"N1", NameKind::Monster, false},
        {"S10", NameKind::Item, false},
        {"M99", NameKind::Map, false},
        {"HM0", NameKind::Monster, false},
        {"1000", NameKind::Item, false},
        {"-1", NameKind::Monster, false},
        {"3", NameKind::Map, true},           // maps are named by numbers
        {"*", NameKind::Item, false},
        {"", NameKind::Map, false},
        {"@main", NameKind::Map, false},
        {"金币", NameKind::Item, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gamenames::IsName(g(c.argument), c.kind), c.name) << c.argument;
}

// all() writes the item and monster tables, MapInfo.txt and !setup.txt, so empty errors and an
// empty skipped note mean every source was read.
TEST(GameNames, ReadsTablesMapsAndMoneyOfAVersion)
{
    Version v;
    v.all();
    const std::shared_ptr<const GameNames> names = GameNames::Read(v.root());
    EXPECT_TRUE(names->errors().isEmpty()) << names->errors().join('|').toStdString();
    EXPECT_TRUE(names->skippedNote().isEmpty()) << names->skippedNote().toStdString();

    // The notes come from StdMode for items, the level for monsters and the map's title for maps;
    // "游戏点" is unknown because the fixture renames GamePointName to 荣誉点, and "TRUE" is
    // GameGoldEnable's value, not a name.
    const struct {
        NameKind kind;
        const char* name;
        bool known;
        const char* note;
    } cases[] = {
        {NameKind::Item, "金创药(小)包", true, "捆装物品（StdMode 31）"},
        {NameKind::Item, "木剑", true, "武器（StdMode 5）"},
        {NameKind::Item, "SWORD", true, ""},              // case is no difference to the server
        {NameKind::Item, "金创药（小）包", false, ""},
        {NameKind::Item, "金币", true, "货币（GoldName）"},      // defaults of keys left out
        {NameKind::Item, "元宝", true, "货币（GameGoldName）"},
        {NameKind::Item, "荣誉点", true, "货币（GamePointName）"},
        {NameKind::Item, "游戏点", false, ""},            // renamed in !Setup.txt
        {NameKind::Item, "TRUE", false, ""},              // a switch, not a money name
        {NameKind::Monster, "沃玛卫士", true, "等级 25"},
        {NameKind::Monster, "骷髅精灵", false, ""},
        {NameKind::Map, "3", true, "盟重省"},
        {NameKind::Map, "mooncave", true, ""},
        {NameKind::Map, "31", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names->known(c.kind, g(c.name)), c.known) << c.name;
        EXPECT_EQ(names->note(c.kind, g(c.name)), u8(c.note)) << c.name;
    }

    // Found as the command hints are: by the text's beginning or the pinyin's initials.
    auto found = [&](NameKind kind, const char* query) {
        QStringList words;
        for (const HintEntry& e : names->search(kind, g(query)))
            words << gbk::decode(e.word);
        return words.join(QLatin1Char(' '));
    };
    // "金" finds the table item and the money name that both start with it; "jcy" finds the item by
    // the initials of its pinyin.
    EXPECT_EQ(found(NameKind::Item, "金"), u8("金创药(小)包 金币"));
    EXPECT_EQ(found(NameKind::Item, "jcy"), u8("金创药(小)包"));
    EXPECT_EQ(found(NameKind::Item, "sw"), u8("Sword"));
    EXPECT_EQ(found(NameKind::Monster, "wmws"), u8("沃玛卫士"));
    EXPECT_EQ(found(NameKind::Map, "m"), u8("MoonCave"));
    EXPECT_EQ(found(NameKind::Map, "3"), u8("3"));
}

// A GameNames remembers the files it read; files that appear or change afterwards make outdated()
// true, and reading again starts fresh.
TEST(GameNames, ChangedFilesAreNoticed)
{
    Version v;
    v.mapInfo();
    const std::shared_ptr<const GameNames> names = GameNames::Read(v.root());
    EXPECT_FALSE(names->outdated());
    v.tables();  // a table appears
    EXPECT_TRUE(names->outdated());
    const std::shared_ptr<const GameNames> again = GameNames::Read(v.root());
    // The file is rewritten at once after reading, with fewer bytes, and the change must still be
    // noticed.
    write(v.root() + QStringLiteral("/Mir200/Envir/MapInfo.txt"), g("[3 盟重省 0]\r\n"));  // shorter
    EXPECT_TRUE(again->outdated());
}

namespace {

// Only the names are set in the context, so the findings here are the name checks' own, each as
// "line kind message".
QStringList checked(const std::shared_ptr<const GameNames>& names, const QByteArray& script)
{
    script::CheckContext context;
    context.names = names;
    return messages(script::CheckScript(script, context));
}

} // namespace

// A suggestion follows an unknown name when a known one is close; "屠龙" gets none, while full-width
// "ｓｗｏｒｄ" is unknown but points to "Sword".
TEST(NameCheck, UnknownNamesWithTheNameMeant)
{
    Version v;
    v.all();
    const auto names = GameNames::Read(v.root());
    const struct {
        const char* line;
        const char* finding;  // empty: nothing to say
    } cases[] = {
        {"GIVE 金创药（小）包 1", "unknown-item 未知物品“金创药（小）包”，是否应为“金创药(小)包”"},
        {"GIVE 金创药(小)包 1", ""},
        {"TAKE 木箭 1", "unknown-item 未知物品“木箭”，是否应为“木剑”"},
        {"CHECKITEM 屠龙 1", "unknown-item 未知物品“屠龙”"},
        {"GIVE sword 1", ""},
        {"GIVE ｓｗｏｒｄ 1", "unknown-item 未知物品“ｓｗｏｒｄ”，是否应为“Sword”"},
        {"GIVE 金币 1000", ""},
        {"TAKE 元宝 10", ""},
        {"TAKE 荣誉点 10", ""},
        {"GIVE <$STR(S1)> 1", ""},
        {"GIVE %S1 1", ""},
        {"TAKE N1 1", ""},
        {"TAKE * 1", ""},
        {"MONGEN 沃玛卫土 1 1", "unknown-monster 未知怪物“沃玛卫土”，是否应为“沃玛卫士”"},
        {"MONGEN 鸡 1 1", ""},
        {"MONGENEX 4 10 10 骷髅王 1 1", "map-unknown 未知地图“4”|unknown-monster 未知怪物“骷髅王”，是否应为“骷髅”"},
        {"MAPMOVE moonCave 1 1", ""},
        {"MAPMOVE MoonCav 1 1", "map-unknown 未知地图“MoonCav”，是否应为“MoonCave”"},
        {"MAP 31", "map-unknown 未知地图“31”，是否应为“3”"},
        {"MAP <$USERMAP>", ""},
    };
    for (const auto& c : cases) {
        // The line under test is the script's fourth line, after [@main], #IF and #ACT, so every
        // expected finding starts with "4 ".
        const QByteArray script = g("[@main]\r\n#IF\r\n#ACT\r\n") + g(c.line) + "\r\n";
        QStringList expected;
        // SkipEmptyParts turns an empty finding into no expected messages at all, and '|'
        // separates the findings of one line, in the order they are reported.
        for (const QString& f : u8(c.finding).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            expected << QStringLiteral("4 ") + f;
        EXPECT_EQ(checked(names, script), expected) << c.line;
    }
}

TEST(NameCheck, GoodsListsConditionsAndDialogs)
{
    Version v;
    v.all();
    const auto names = GameNames::Read(v.root());
    const QByteArray script = g("[@main]\r\n"
                                "#IF\r\n"
                                "!CHECKITEM 铁剑 1\r\n"       // 3: a condition's item
                                "#SAY\r\n"
                                "GIVE 铁剑 是对话，不是命令\r\n" // 5: said, not done
                                "[goods]\r\n"
                                "木剑 10 1\r\n"
                                ";铁剑 10 1\r\n"
                                "金创药（小）包 20 1\r\n"      // 9
                                "[@next]\r\n"
                                "#ACT\r\n"
                                "木箭 1\r\n");               // 12: no goods list any more
    EXPECT_EQ(checked(names, script),
              (QStringList{u8("3 unknown-item 未知物品“铁剑”，是否应为“木剑”"),
                           u8("9 unknown-item 未知物品“金创药（小）包”，是否应为“金创药(小)包”")}));
}

TEST(NameCheck, WhatTheVersionLacksIsSkippedAndSaidOnce)
{
    const QByteArray script = g("[@main]\r\n#ACT\r\nGIVE 屠龙 1\r\nMONGEN 骷髅王 1 1\r\nMAP 31\r\n");
    Version onlyMaps;
    onlyMaps.mapInfo();
    const auto mapsOnly = GameNames::Read(onlyMaps.root());
    EXPECT_EQ(checked(mapsOnly, script), QStringList{u8("5 map-unknown 未知地图“31”，是否应为“3”")});
    EXPECT_EQ(mapsOnly->skippedNote(),
              u8("未检查物品、怪物名称：版本中没有可读的 Mud2\\DB\\StdItems.DB、Mud2\\DB\\Monster.DB"));

    Version damaged;
    damaged.tables();
    // The tables are written but StdItems.DB is overwritten with bytes that are no table, and no
    // MapInfo.txt is written, so items and maps go unchecked; the note then gives a reason in
    // parentheses after the paths.
    write(damaged.root() + QStringLiteral("/mud2/db/StdItems.DB"), QByteArray("not a table"));
    const auto noItems = GameNames::Read(damaged.root());
    EXPECT_EQ(checked(noItems, script), QStringList{u8("4 unknown-monster 未知怪物“骷髅王”，是否应为“骷髅”")});
    EXPECT_TRUE(noItems->skippedNote().startsWith(u8("未检查物品、地图名称：版本中没有可读的 Mud2\\DB\\StdItems.DB、Mir200\\Envir\\MapInfo.txt（")))
        << noItems->skippedNote().toStdString();
    EXPECT_TRUE(noItems->skippedNote().contains(QStringLiteral("StdItems.DB"))) << noItems->skippedNote().toStdString();

    // Maps from other files: the ones here are offered, a map missing here is not judged.
    Version including;
    including.all();
    // With #INCLUDE, maps defined in other files are unknown here, so "31" is not judged, while
    // map 3 from this file is still offered as a hint.
    write(including.root() + QStringLiteral("/Mir200/Envir/MapInfo.txt"), g("[3 盟重省 0]\r\n  #INCLUDE 副本地图.txt\r\n"));
    const auto included = GameNames::Read(including.root());
    EXPECT_EQ(checked(included, script), (QStringList{u8("3 unknown-item 未知物品“屠龙”"),
                                                      u8("4 unknown-monster 未知怪物“骷髅王”，是否应为“骷髅”")}));
    EXPECT_EQ(included->search(NameKind::Map, g("3")).size(), 1);
    EXPECT_EQ(included->skippedNote(), u8("未检查地图名称：MapInfo.txt 用 #include 引入了其他文件的地图"));

    // A version with none of the files checks no names and reports nothing, and the note lists all
    // three paths.
    Version empty;
    const auto none = GameNames::Read(empty.root());
    EXPECT_TRUE(checked(none, script).isEmpty());
    EXPECT_EQ(none->skippedNote(), u8("未检查物品、怪物、地图名称：版本中没有可读的 Mud2\\DB\\StdItems.DB、"
                                      "Mud2\\DB\\Monster.DB、Mir200\\Envir\\MapInfo.txt"));
}
