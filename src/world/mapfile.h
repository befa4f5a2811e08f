// The .map files of a version (Mir200\Map): which cells can be walked and flown over, and
// where the doors are. Two layouts are read: the classic one (a 52-byte header with the width
// and height as 16-bit numbers at 0 and 2, then 12-byte cells) and the one with 14-byte cells
// whose header holds "Legend of mir\r\n" at byte 5 and a 2 at byte 28. Cells run column by
// column: cell (x, y) starts at 52 + (x * height + y) * cell size; cells past width * height
// (left by an editor that shrank the map) are ignored. Other layouts are recognised by their
// header text and reported as not supported rather than read as garbage.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

namespace world {

enum class MapStatus {
    Ok,
    Missing,      // no such file
    Unreadable,   // it exists but cannot be opened
    Unsupported,  // a layout this reader does not know
    Truncated,    // shorter than its width and height need
};

// How a map file's cells are laid out, from its header and size.
struct MapLayout {
    MapStatus status = MapStatus::Missing;
    int width = 0;
    int height = 0;
    int cellSize = 0;       // 12 or 14 when Ok
    QByteArray variant;     // the header text of an unsupported layout, when it has one
    qint64 cellOffset(int x, int y) const { return 52 + (qint64(x) * height + y) * cellSize; }
};

// The layout of a file that starts with `head` (at least its first 52 bytes when the file has
// them) and is `fileSize` bytes long.
MapLayout DetectMapLayout(const QByteArray& head, qint64 fileSize);

// What one cell allows.
enum CellFlag : unsigned char {
    NoWalk = 0x01,
    NoFly = 0x02,
    Door = 0x04,
};

// The flags of the cell whose bytes start at `cell` (at least 7 bytes).
unsigned char CellFlags(const char* cell);

// A whole map's cells, one byte of CellFlag bits each, row by row (y * width + x), for drawing.
struct MapGrid {
    int width = 0;
    int height = 0;
    QByteArray cells;
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    unsigned char at(int x, int y) const { return static_cast<unsigned char>(cells.at(qsizetype(y) * width + x)); }
};

// Reads a whole map file; `grid` is filled only when the status is Ok.
MapLayout ReadMapFile(const QString& path, MapGrid* grid);
MapLayout ReadMapBytes(const QByteArray& bytes, MapGrid* grid);

// A map file opened for a few questions about single cells: only the header and the cells
// asked for are read, so a check of hundreds of big maps reads a few kilobytes of each.
class MapFile {
public:
    explicit MapFile(const QString& path);
    const MapLayout& layout() const { return m_layout; }
    const QString& path() const { return m_path; }
    bool contains(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_layout.width && y < m_layout.height;
    }
    // The flags of a cell inside the map; -1 when the layout is not Ok or the read fails.
    int cellFlags(int x, int y) const;
    // The same for many cells, with the file opened once.
    QList<int> cellFlags(const QList<QPoint>& cells) const;

private:
    QString m_path;
    MapLayout m_layout;
};

// The message for a map file that could not be read, naming the file; empty for Ok.
QString MapProblem(const MapLayout& layout, const QString& path);

} // namespace world
