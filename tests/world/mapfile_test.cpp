// .map files: the cells that block walking and flying, the doors, the layouts a version may hold,
// and the ones that must be refused rather than read as garbage.
#include "world/mapfile.h"

#include "mapfixture.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace world;

namespace {

// Scans x in the outer loop, so points come back ordered by x, then by y; the expected lists below
// are written in that order.
QList<QPoint> cellsWith(const MapGrid& grid, unsigned char flag)
{
    QList<QPoint> out;
    for (int x = 0; x < grid.width; ++x)
        for (int y = 0; y < grid.height; ++y)
            if (grid.at(x, y) & flag)
                out.append(QPoint(x, y));
    return out;
}

} // namespace

TEST(MapFile, BlockedCellsAndDoorsAtTheirPlacesInEachLayout)
{
    struct Case {
        const char* name;
        int cellSize;
        int trailing;
    };
    // The fixture writes seven blocked leftover cells in the resize case, so reading them instead
    // of real cells would show up as extra blocked points.
    const Case cases[] = {{"classic", 12, 0}, {"classic after a resize", 12, 7}, {"14-byte cells", 14, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mapfixture::Shape shape;
        shape.width = 9;   // width and height differ, so a row/column mix-up shows
        shape.height = 5;
        shape.cellSize = c.cellSize;
        shape.trailingCells = c.trailing;
        // Back-image blocking is expected to give NoWalk only, while front-image blocking gives
        // both NoWalk and NoFly, so (3,4) is the only NoFly cell.
        shape.backBlocked = {{0, 0}, {8, 1}};
        shape.frontBlocked = {{3, 4}};
        shape.doors = {{5, 2}};
        MapGrid grid;
        const MapLayout layout = ReadMapBytes(mapfixture::make(shape), &grid);
        ASSERT_EQ(layout.status, MapStatus::Ok);
        EXPECT_EQ(layout.cellSize, c.cellSize);
        EXPECT_EQ(grid.width, 9);
        EXPECT_EQ(grid.height, 5);
        EXPECT_EQ(cellsWith(grid, NoWalk), (QList<QPoint>{{0, 0}, {3, 4}, {8, 1}}));
        EXPECT_EQ(cellsWith(grid, NoFly), (QList<QPoint>{{3, 4}}));
        EXPECT_EQ(cellsWith(grid, Door), (QList<QPoint>{{5, 2}}));
    }
}

// Checks that MapFile's per-cell reads from disk match ReadMapBytes for every cell of a
// 14-byte-cell map, and that out-of-range coordinates give -1.
TEST(MapFile, SingleCellReadsAgreeWithTheWholeGrid)
{
    QTemporaryDir dir;
    mapfixture::Shape shape;
    shape.width = 7;
    shape.height = 11;
    shape.cellSize = 14;
    shape.backBlocked = {{6, 10}, {1, 2}};
    shape.frontBlocked = {{0, 10}};
    const QByteArray bytes = mapfixture::make(shape);
    writeBytes(dir.filePath("a.map"), bytes);
    MapGrid grid;
    ASSERT_EQ(ReadMapBytes(bytes, &grid).status, MapStatus::Ok);
    const MapFile file(dir.filePath("a.map"));
    ASSERT_EQ(file.layout().status, MapStatus::Ok);
    for (int x = 0; x < shape.width; ++x)
        for (int y = 0; y < shape.height; ++y)
            ASSERT_EQ(file.cellFlags(x, y), grid.at(x, y)) << x << "," << y;
    // x equals the width of 7, one past the last column.
    EXPECT_EQ(file.cellFlags(7, 0), -1);
    EXPECT_EQ(file.cellFlags(0, -1), -1);
}

TEST(MapFile, OtherLayoutsAreRecognisedAndNotRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        MapStatus status;
    };
    QByteArray legendOther = mapfixture::make({.width = 4, .height = 4, .cellSize = 14});
    // The fixture writes 2 at byte 28 for its 14-byte header; any other value must be refused even
    // though the title text matches.
    legendOther[28] = 5;
    QByteArray shortClassic = mapfixture::make({.width = 10, .height = 10});
    // Removing one byte leaves the last cell incomplete.
    shortClassic.chop(1);
    const Case cases[] = {
        {"2010", mapfixture::otherLayout("Map 2010 Ver 1.0"), MapStatus::Unsupported},
        {"antihack", mapfixture::otherLayout("Mir2 AntiHack"), MapStatus::Unsupported},
        {"mir3", mapfixture::otherLayout("(C) SNDA, MIR3."), MapStatus::Unsupported},
        {"legend of mir as a title", mapfixture::otherLayout("Legend of mir"), MapStatus::Unsupported},
        {"legend header of another version", legendOther, MapStatus::Unsupported},
        {"zero width", QByteArray(200, '\0'), MapStatus::Unsupported},
        {"one cell short", shortClassic, MapStatus::Truncated},
        {"shorter than a header", QByteArray(20, '\1'), MapStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapGrid grid;
        EXPECT_EQ(ReadMapBytes(c.bytes, &grid).status, c.status);
        // A refused file must leave the grid empty, not partly filled.
        EXPECT_TRUE(grid.cells.isEmpty());
    }
}

TEST(MapFile, ProblemsNameTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d1.map");
    writeBytes(path, mapfixture::otherLayout("Map 2010 Ver 1.0"));
    const MapFile file(path);
    EXPECT_EQ(file.layout().status, MapStatus::Unsupported);
    const QString text = MapProblem(file.layout(), path);
    // The message is expected to start with the fixed Chinese prefix, followed immediately by the
    // path.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("地图格式暂不支持：") + path)) << text.toStdString();
    EXPECT_EQ(MapFile(dir.filePath("none.map")).layout().status, MapStatus::Missing);
}

TEST(MapFile, AnyHeaderIsJudgedWithoutReadingPastTheEnd)
{
    // A fixed seed makes every run produce the same 2000 inputs.
    quint32 seed = 99;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(int(next() % 400), '\0');
        for (char& c : bytes)
            c = char(next() % 4 == 0 ? next() : next() % 3);  // mostly tiny sizes, so some fit
        // Every third input large enough gets the 14-byte header, so that layout's checks are
        // exercised too.
        if (round % 3 == 0 && bytes.size() >= 52) {
            bytes[4] = 0x0F;
            bytes.replace(5, 15, "Legend of mir\r\n");
            bytes[28] = 2;
        }
        MapGrid grid;
        const MapLayout layout = ReadMapBytes(bytes, &grid);
        // Only accepted files are checked: the grid must then hold exactly width times height
        // cells.
        if (layout.status == MapStatus::Ok)
            EXPECT_EQ(grid.cells.size(), qsizetype(layout.width) * layout.height);
    }
}
