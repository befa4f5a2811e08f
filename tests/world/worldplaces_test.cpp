// Moving a thing on a map rewrites only the coordinates of its line: every other byte of the file
// (GBK names, tabs, quoted names, line ends of either kind, a last line without one) stays, and a
// line that no longer holds the old place is refused. Also the world as the map window reads it.
#include "world/worldplaces.h"

#include "common/gbk.h"
#include "mapfixture.h"
#include "support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace world;

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

} // namespace

TEST(MovedLine, RewritesOnlyTheCoordinateFields)
{
    struct Case {
        const char* name;
        PlaceKind kind;
        QByteArray line;
        QPoint from, to;
        QByteArray expected; // empty: refused
    };
    const Case cases[] = {
        {"spawn, blanks", PlaceKind::Spawn, g("0 15 15 鸡 5 10 1"), {15, 15}, {7, 120}, g("0 7 120 鸡 5 10 1")},
        {"spawn, tabs and padding", PlaceKind::Spawn, g("  3\t20\t\t20  半兽人\t5 10 1 ;x"), {20, 20}, {100, 9},
         g("  3\t100\t\t9  半兽人\t5 10 1 ;x")},
        {"merchant, sub-folder script", PlaceKind::Merchant, g("盟重/武器店 3 12 12 武器商 0 12"), {12, 12}, {1, 2},
         g("盟重/武器店 3 1 2 武器商 0 12")},
        {"npc, quoted name", PlaceKind::Npc, g("\"老 兵\" 0 3 8 8 0 12"), {8, 8}, {30, 31}, g("\"老 兵\" 0 3 30 31 0 12")},
        {"start point with a comma", PlaceKind::StartPoint, "0 330,266 ", {330, 266}, {5, 6}, "0 5,6 "},
        // A two-byte name whose second byte is a blank-looking separator is not cut there.
        {"trail bytes in the map name", PlaceKind::Spawn, "\xB0\x5B" " 1 2 m 0 1 1", {1, 2}, {3, 4},
         "\xB0\x5B" " 3 4 m 0 1 1"},
        {"guard, bracketed", PlaceKind::Guard, g("弓箭手 0 [33,5] : 4"), {33, 5}, {40, 41}, g("弓箭手 0 [40,41] : 4")},
        {"guard, colon touching y", PlaceKind::Guard, g("弓箭手\t0 33, 5: 4"), {33, 5}, {7, 8}, g("弓箭手\t0 7, 8: 4")},
        {"line moved meanwhile", PlaceKind::Spawn, "0 16 15 m 1 1 1", {15, 15}, {1, 1}, {}},
        {"too few fields", PlaceKind::Npc, "a 0 3 8", {8, 8}, {1, 1}, {}},
        {"not a number", PlaceKind::Spawn, "0 x 15 m", {0, 15}, {1, 1}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> moved = MovedLine(c.line, c.kind, c.from, c.to);
        if (c.expected.isEmpty())
            EXPECT_FALSE(moved.has_value()) << c.name;
        else
            EXPECT_EQ(moved.value_or("<refused>"), c.expected) << c.name;
    }
}

TEST(PlaceOnLine, EachWorldListPointsAtItsMapAndCell)
{
    struct Case {
        const char* file;
        QByteArray line;
        QByteArray map;   // empty: the line points nowhere
        QPoint cell;      // (-1, -1): the line gives no cell
    };
    const QPoint none(-1, -1);
    const Case cases[] = {
        {"MapInfo.txt", g("[0|0x 比奇省 1] SAFE MUSIC(3)"), "0", none},
        {"MAPINFO.TXT", "0 330 266 -> 3 100,120", "0", {330, 266}},
        {"MapInfo.txt", g("; [0 比奇省]"), {}, none},
        {"MonGen.txt", g("D401	100 120  鸡 5 10 1"), "D401", {100, 120}},
        {"MerChant.txt", g("盟重/武器店 3 12 13 武器商 0 12"), "3", {12, 13}},
        {"Npcs.txt", g("\"老 兵\" 0 3 8 9 0 12"), "3", {8, 9}},
        {"GuardList.txt", g("卫士 3 [300,301] : 4"), "3", {300, 301}},
        {"GuardList.txt", g("卫士 3 300, 301 : 4"), "3", {300, 301}},
        {"StartPoint.txt", "0 330,266", "0", {330, 266}},
        {"MiniMap.txt", "0 101", "0", none},
        {"MonGen.txt", "0 x 15 m", {}, none},
        {"QFunction-0.txt", "0 1 2 m 1 1 1", {}, none},
    };
    for (const Case& c : cases) {
        const std::optional<LinePlace> place = PlaceOnLine(QString::fromLatin1(c.file), c.line);
        if (c.map.isEmpty()) {
            EXPECT_FALSE(place.has_value()) << c.file << " " << c.line.constData();
            continue;
        }
        ASSERT_TRUE(place.has_value()) << c.file << " " << c.line.constData();
        EXPECT_EQ(place->map, c.map) << c.file;
        EXPECT_EQ(place->cell.value_or(none), c.cell) << c.file << " " << c.line.constData();
    }
}

TEST(MoveInFile, EveryOtherByteStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("MonGen.txt");
    // CR LF and LF mixed, a comment, a last line without a line end.
    const QByteArray before = g(";刷怪\r\n0 15 15 鸡 5 10 1\r\n\t3 20 20 半兽人 5 10 1\n0 1 1 鹿 1 1 1");
    writeBytes(path, before);
    QString error;
    ASSERT_TRUE(MoveInFile(path, 3, PlaceKind::Spawn, {20, 20}, {21, 199}, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), g(";刷怪\r\n0 15 15 鸡 5 10 1\r\n\t3 21 199 半兽人 5 10 1\n0 1 1 鹿 1 1 1"));
    ASSERT_TRUE(MoveInFile(path, 4, PlaceKind::Spawn, {1, 1}, {2, 2}, &error)) << error.toStdString();
    ASSERT_TRUE(MoveInFile(path, 4, PlaceKind::Spawn, {2, 2}, {1, 1}, &error));
    ASSERT_TRUE(MoveInFile(path, 3, PlaceKind::Spawn, {21, 199}, {20, 20}, &error));
    EXPECT_EQ(readBytes(path), before);

    // A file changed since it was read: the line no longer holds the old place, nothing is written.
    EXPECT_FALSE(MoveInFile(path, 2, PlaceKind::Spawn, {14, 15}, {1, 1}, &error));
    EXPECT_TRUE(error.contains(path));
    EXPECT_FALSE(MoveInFile(path, 9, PlaceKind::Spawn, {1, 1}, {2, 2}, &error));
    EXPECT_FALSE(MoveInFile(dir.filePath("none.txt"), 1, PlaceKind::Spawn, {1, 1}, {2, 2}, &error));
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"MonGen.txt"}); // no temporary left
}

TEST(LoadWorld, MapsWithTheirFilesAndEveryList)
{
    QTemporaryDir dir;
    auto write = [&](const QString& relative, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(dir.filePath(relative)).path());
        writeBytes(dir.filePath(relative), bytes);
    };
    write("Mir200/map/0.MAP", mapfixture::make({.width = 20, .height = 10}));
    write("Mir200/Envir/mapinfo.txt", g("[0 比奇省 0]\r\n[D1|0 副本 0]\r\n[X 无图 0]\r\n[0 重复 0]\r\n0 1 1 -> D1 2 2\r\n"));
    write("Mir200/Envir/MonGen.txt", g("0 5 5 鸡 2 3 1\r\n"));
    write("Mir200/Envir/Npcs.txt", g("卫士 0 d1 8 8 0 12\r\n"));
    const VersionWorld w = LoadWorld(dir.path());
    ASSERT_TRUE(w.refusal.isEmpty());
    ASSERT_EQ(w.mapInfo.maps.size(), 4);
    EXPECT_TRUE(w.mapPaths.at(0).endsWith("0.MAP"));
    EXPECT_EQ(w.mapPaths.at(1), w.mapPaths.at(0)); // the "|file" form reuses 0.map
    EXPECT_TRUE(w.mapPaths.at(2).isEmpty());
    EXPECT_EQ(w.mapIndex("d1"), 1);
    EXPECT_EQ(w.mapIndex("0"), 0);                  // the first of two definitions
    EXPECT_EQ(w.mapIndex("Y"), -1);
    EXPECT_EQ(w.spawns.records.size(), 1);
    EXPECT_EQ(w.npcs.records.size(), 1);
    EXPECT_EQ(w.mapInfo.links.size(), 1);

    EXPECT_FALSE(LoadWorld(dir.filePath("nothing")).refusal.isEmpty());
}
