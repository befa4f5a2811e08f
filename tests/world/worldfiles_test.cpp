// The readers of the world lists, on GBK bytes as Windows-made versions hold them: blanks and
// tabs, comments, flags with arguments, the "|file" form, both guard forms, script names with
// sub-folders, and two-byte characters whose second byte is "[" "]" "|" or "\".
#include "world/worldfiles.h"
#include "world/worldtext.h"

#include "common/gbk.h"

#include <gtest/gtest.h>

using namespace world;

namespace {

// Converts a UTF-8 literal to the GBK bytes the readers take.
QByteArray g(const char* utf8) { return gbk::lit(utf8); }

// Two-byte GBK characters whose second byte is an ASCII bracket, bar or backslash.
const QByteArray kTrailOpen("\xB0\x5B");   // second byte "["
const QByteArray kTrailClose("\xB0\x5D");  // second byte "]"
const QByteArray kTrailBar("\xB0\x7C");    // second byte "|"
const QByteArray kTrailSlash("\xD5\x5C");  // second byte "\"

} // namespace

// Field splitting is on blanks and tabs by default or on a given set, and quotes group words. A
// trail byte equal to a separator must not split a character: in "a" + kTrailClose + "]", the
// trail "]" at index 2 is skipped and 3 is found.
TEST(WorldText, FieldsKeepTwoByteCharactersWhole)
{
    EXPECT_EQ(text::Fields(" a\t\tb  c "), (QList<QByteArray>{"a", "b", "c"}));
    EXPECT_EQ(text::Fields("a,,b", " ,"), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(text::Fields("x \"two words\" y"), (QList<QByteArray>{"x", "two words", "y"}));
    EXPECT_EQ(text::Fields(kTrailClose + "[ b", " []"), (QList<QByteArray>{kTrailClose, "b"}));
    EXPECT_EQ(text::FindAscii("a" + kTrailClose + "]", ']'), 3);
    EXPECT_EQ(text::FindAscii(kTrailSlash + "\\", '\\'), 2);
    EXPECT_EQ(text::Lines("a\r\nb\nc"), (QList<QByteArray>{"a", "b", "c"}));
    // A line whose first non-blank character is ";" has no content.
    EXPECT_EQ(text::Content("  ;x"), QByteArray());
    // Only ASCII letters are upper-cased; the GBK bytes stay as they are.
    EXPECT_EQ(text::Key("d1a" + g("城")), "D1A" + g("城"));
}

TEST(MapInfoReader, MapLines)
{
    struct Case {
        const char* name;
        QByteArray line;
        QByteArray map, file, title, server;
        QList<QByteArray> flags;
    };
    // A "name|file" form gives separate map and file names; otherwise the file is the name. The
    // server field may be missing, flags keep their parenthesised arguments, and text after ";" is
    // dropped.
    const Case cases[] = {
        {"plain", g("[0 比奇省 0] SAFE"), "0", "0", g("比奇省"), "0", {"SAFE"}},
        {"tabs, no server", g("\t[3\t盟重省]\tFIGHT\tDARK"), "3", "3", g("盟重省"), "", {"FIGHT", "DARK"}},
        {"reused file", g("[D10021|D1002 灵魂之门 0] MINE"), "D10021", "D1002", g("灵魂之门"), "0", {"MINE"}},
        {"flags with arguments", g("[5 地牢 1] NORECONNECT(3) CHECKQUEST(1 2) MUSIC(7) ;comment"), "5", "5",
         g("地牢"), "1", {"NORECONNECT(3)", "CHECKQUEST(1 2)", "MUSIC(7)"}},
        {"title ending in a trail ]", "[E1 " + kTrailClose + " 0] SAFE", "E1", "E1", kTrailClose, "0", {"SAFE"}},
        {"title with a trail [ and |", "[E2 " + kTrailOpen + kTrailBar + "]", "E2", "E2", kTrailOpen + kTrailBar, "", {}},
        {"name with a trail |", "[" + kTrailBar + "|F " + kTrailBar + "]", kTrailBar, "F", kTrailBar, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapInfoFile f = ReadMapInfo(";maps\r\n\r\n" + c.line + "\r\n", "MapInfo.txt");
        ASSERT_TRUE(f.bad.isEmpty()) << f.bad.value(0).reason.toStdString();
        ASSERT_EQ(f.maps.size(), 1);
        const MapDef& m = f.maps.first();
        EXPECT_EQ(m.line, 3);
        EXPECT_EQ(m.path, "MapInfo.txt");
        EXPECT_EQ(m.name, c.map);
        EXPECT_EQ(m.file, c.file);
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.server, c.server);
        EXPECT_EQ(m.flags, c.flags);
    }
}

TEST(MapInfoReader, LinkLinesAndBrokenLines)
{
    const MapInfoFile f = ReadMapInfo(
        g("0 330 330 -> 1 100 100\r\n"
          "0 330,331->1 100,101 ;back door\r\n"
          "\t0\t1\t2\t->\t3\t4\t5\r\n"
          "0 330 -> 1 100 100\r\n"
          "0 330 330 1 100 100\r\n"
          "0 a 330 -> 1 100 100\r\n"
          "[0 比奇省 0\r\n"
          "[|x 空]\r\n"
          "#INCLUDE other.txt\r\n"),
        "MapInfo.txt");
    ASSERT_EQ(f.links.size(), 3);
    EXPECT_EQ(f.links[1].fromY, 331);
    EXPECT_EQ(f.links[1].toMap, "1");
    EXPECT_EQ(f.links[1].toY, 101);
    EXPECT_EQ(f.links[2].toMap, "3");
    EXPECT_EQ(f.links[2].line, 3);
    QList<int> badLines;
    QStringList kinds;
    for (const BadLine& b : f.bad) {
        badLines.append(b.line);
        kinds.append(b.kind);
    }
    EXPECT_EQ(badLines, (QList<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(kinds, (QStringList{"link.malformed", "link.malformed", "link.malformed", "mapinfo.malformed",
                                  "mapinfo.malformed"}));
}

TEST(WorldLists, PlacesOfEveryList)
{
    struct Case {
        const char* name;
        QByteArray text;
        std::function<QList<Placed>(const QByteArray&)> read;
        QList<Placed> expected; // map, x, y and line only
        int bad;
    };
    // Copies each record into its Placed part, so only the place fields are compared.
    auto places = [](auto file) {
        QList<Placed> out;
        for (const auto& r : file.records)
            out.append(r);
        return out;
    };
    auto p = [](const QByteArray& map, int x, int y, int line) {
        Placed r;
        r.map = map;
        r.x = x;
        r.y = y;
        r.line = line;
        return r;
    };
    const Case cases[] = {
        {"MonGen", g(";地图 X Y\r\n0 330 330 鸡 50 20 10\r\n3\t100\t200\t半兽人\t5\t3\t1 0 0\r\n0 x 1 鸡\r\n0 1 2\r\n"),
         [&](const QByteArray& t) { return places(ReadMonGen(t, "m")); },
         {p("0", 330, 330, 2), p("3", 100, 200, 3)}, 2},
        {"MerChant", g("QFunction 0 0 0 功能NPC 0 0\r\nsub\\shop 3 10 20 \"老 兵\" 0 12\r\nbad 3 x 1 n\r\n"),
         [&](const QByteArray& t) { return places(ReadMerchants(t, "m")); },
         {p("0", 0, 0, 1), p("3", 10, 20, 2)}, 1},
        {"Npcs", g("卫士 0 3 330 330 0 12\r\n城主 x 3 1 1 0 0\r\n"),
         [&](const QByteArray& t) { return places(ReadNpcs(t, "m")); },
         {p("3", 330, 330, 1)}, 1},
        {"GuardList", g("弓箭手 3 [330,331] : 4\r\n弓箭手 3 332, 333 : 2\r\n弓箭手\t0\t[ 1 , 2 ]:0\r\n弓箭手 3 [1] : 4\r\n"),
         [&](const QByteArray& t) { return places(ReadGuards(t, "m")); },
         {p("3", 330, 331, 1), p("3", 332, 333, 2), p("0", 1, 2, 3)}, 1},
        {"StartPoint", g("0 330 330\r\n3\t333\t333\t30 1\r\n; 3 1 1\r\nz\r\n"),
         [&](const QByteArray& t) { return places(ReadStartPoints(t, "m")); },
         {p("0", 330, 330, 1), p("3", 333, 333, 2)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Placed> got = c.read(c.text);
        ASSERT_EQ(got.size(), c.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].map, c.expected[i].map);
            EXPECT_EQ(got[i].x, c.expected[i].x);
            EXPECT_EQ(got[i].y, c.expected[i].y);
            EXPECT_EQ(got[i].line, c.expected[i].line);
            EXPECT_EQ(got[i].path, "m");
        }
    }
    EXPECT_EQ(ReadMonGen(cases[0].text, "m").bad.size(), cases[0].bad);
    EXPECT_EQ(ReadMerchants(cases[1].text, "m").bad.size(), cases[1].bad);
    EXPECT_EQ(ReadNpcs(cases[2].text, "m").bad.size(), cases[2].bad);
    EXPECT_EQ(ReadGuards(cases[3].text, "m").bad.size(), cases[3].bad);
    EXPECT_EQ(ReadStartPoints(cases[4].text, "m").bad.size(), cases[4].bad);
}

TEST(WorldLists, FieldsBesideThePlace)
{
    // MonGen fields after the place are read as monster, range, count and minutes, in that order.
    const Spawn s = ReadMonGen(g("0 330 330 鸡 50 20 10"), "m").records.value(0);
    EXPECT_EQ(s.monster, g("鸡"));
    EXPECT_EQ(s.range, 50);
    EXPECT_EQ(s.count, 20);
    EXPECT_EQ(s.minutes, 10);
    const Npc n = ReadNpcs(g("城主 2 3 1 1 0 12"), "m").records.value(0);
    EXPECT_EQ(n.type, 2);
    EXPECT_EQ(n.appearance, 12);
    EXPECT_EQ(ReadGuards(g("弓箭手 3 [330,331] : 4"), "m").records.value(0).direction, 4);
    const MapQuest q = ReadMapQuests(g("3 [511] 1 * * Q511\r\n"), "m").records.value(0);
    EXPECT_EQ(q.map, "3");
    EXPECT_EQ(q.fields.size(), 5);
    const MiniMap mm = ReadMiniMaps(g(";x\r\nD1002\t105\r\n"), "m").records.value(0);
    EXPECT_EQ(mm.map, "D1002");
    EXPECT_EQ(mm.index, 105);
    EXPECT_EQ(mm.line, 2);
}

TEST(WorldLists, ScriptFilesOfNpcs)
{
    struct Case {
        QByteArray line;
        QByteArray script;
    };
    const Case cases[] = {
        {g("QFunction 0 0 0 功能NPC 0 0"), "Market_Def\\QFunction-0.txt"},
        {g("盟重\\武器店 3 10 20 武器商 0 12"), g("Market_Def\\盟重\\武器店-3.txt")},
        {g("盟重/药店 3 10 20 药商 0 12"), g("Market_Def\\盟重\\药店-3.txt")},
        {kTrailSlash + " 3 1 1 n", "Market_Def\\" + kTrailSlash + "-3.txt"},
    };
    for (const Case& c : cases) {
        const auto file = ReadMerchants(c.line, "m");
        ASSERT_EQ(file.records.size(), 1) << c.line.toStdString();
        EXPECT_EQ(MerchantScript(file.records.first()), c.script);
    }
    EXPECT_EQ(NpcScript(ReadNpcs(g("卫士 0 3 330 330 0 12"), "m").records.value(0)), g("Npc_def\\卫士-3.txt"));
}

// Random lines built from separators, comment and quote marks, digits and GBK lead and trail
// bytes. The readers only need to return; the only result checked is that every map read has a
// name and a file.
TEST(WorldLists, AnyBytesAreReadWithoutHarm)
{
    // Bytes the readers treat specially, and lead bytes left alone at a line's end.
    const char alphabet[] = {'[', ']', '|', '\\', '/', '(', ')', ';', ',', ':', '"', '-', '>', ' ', '\t',
                             '\r', '\n', '0', '7', 'a', char(0xB0), char(0x81), char(0xFE), char(0x5D)};
    quint32 seed = 12345;
    // The same generator as the map test, with its own fixed seed, so every run produces the same
    // inputs.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int size = int(next() % 80);
        for (int i = 0; i < size; ++i)
            bytes += alphabet[next() % sizeof(alphabet)];
        const MapInfoFile info = ReadMapInfo(bytes, "m");
        for (const MapDef& def : info.maps) {
            EXPECT_FALSE(def.name.isEmpty());
            EXPECT_FALSE(def.file.isEmpty());
        }
        ReadMonGen(bytes, "m");
        ReadMerchants(bytes, "m");
        ReadNpcs(bytes, "m");
        ReadGuards(bytes, "m");
        ReadStartPoints(bytes, "m");
        ReadMapQuests(bytes, "m");
        ReadMiniMaps(bytes, "m");
    }
}
