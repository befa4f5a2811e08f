/*
 * Decides a map file's layout from its first bytes and its size, and turns cell bytes into NoWalk,
 * NoFly and Door flags. DetectMapLayout is the gate: cells are read only when it reports Ok, and
 * they are found through the layout's cellOffset. ReadMapBytes and ReadMapFile fill a whole
 * row-ordered grid, while MapFile keeps only the layout and seeks to single cells on each
 * question. MapProblem turns any status other than Ok into the message shown to the user.
 */
#include "world/mapfile.h"

#include "common/u8.h"

#include <QFile>
#include <QFileInfo>

namespace world {

namespace {

constexpr int kHeaderSize = 52;

// Little-endian: bytes 0x20 0x01 give 0x0120, 288. Callers check that the header holds 52 bytes
// first.
int u16(const QByteArray& bytes, int at)
{
    return static_cast<unsigned char>(bytes.at(at)) | (static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

// Header texts of layouts written by other map editors and clients. Each starts a file as a
// length byte and the text, except where noted; seen in real versions.
const char* const kOtherLayouts[] = {
    "Map 2010 Ver 1.0",
    "Mir2 AntiHack",
    "(C) SNDA, MIR3.",
};

// The text is searched anywhere in the first 64 bytes, so a leading length byte does not stop the
// match.
QByteArray knownOtherLayout(const QByteArray& head)
{
    for (const char* text : kOtherLayouts) {
        if (head.left(64).contains(text))
            return text;
    }
    return QByteArray();
}

} // namespace

MapLayout DetectMapLayout(const QByteArray& head, qint64 fileSize)
{
    MapLayout layout;
    // Checked before the size test, so a short file with a known foreign header is Unsupported,
    // not Truncated.
    if (const QByteArray other = knownOtherLayout(head); !other.isEmpty()) {
        layout.status = MapStatus::Unsupported;
        layout.variant = other;
        return layout;
    }
    if (head.size() < kHeaderSize) {
        layout.status = MapStatus::Truncated;
        return layout;
    }
    layout.width = u16(head, 0);
    layout.height = u16(head, 2);
    static const QByteArray legend("Legend of mir\r\n");
    // 0x0F is the length of the 15-character marker that follows; anything but 2 at byte 28 is
    // refused with that text named.
    if (head.at(4) == 0x0F && head.mid(5, legend.size()) == legend) {
        if (head.at(28) != 2) {
            layout.status = MapStatus::Unsupported;
            layout.variant = "Legend of mir";
            return layout;
        }
        layout.cellSize = 14;
    } else if (head.mid(1, 13) == "Legend of mir" || head.mid(2, 2) == "C#") {
        // Other editors' layouts that start with a text where the width would be.
        layout.status = MapStatus::Unsupported;
        layout.variant = head.mid(1, 13) == "Legend of mir" ? QByteArray("Legend of mir") : QByteArray("C#");
        return layout;
    } else {
        layout.cellSize = 12;
    }
    if (layout.width == 0 || layout.height == 0) {
        layout.status = MapStatus::Unsupported;
        return layout;
    }
    // qint64 keeps the product from overflowing int. A classic 100×80 map needs 52 + 100×80×12 =
    // 96052 bytes; longer files are still Ok.
    const qint64 needed = kHeaderSize + qint64(layout.width) * layout.height * layout.cellSize;
    layout.status = fileSize < needed ? MapStatus::Truncated : MapStatus::Ok;
    return layout;
}

// A set high bit in byte 1 gives NoWalk; in byte 5 gives NoWalk and NoFly; in byte 6 gives Door.
// Byte 5 = 0x85 yields 0x03.
unsigned char CellFlags(const char* cell)
{
    const auto byte = [cell](int i) { return static_cast<unsigned char>(cell[i]); };
    unsigned char flags = 0;
    const bool backBlocked = byte(1) & 0x80;   // high bit of the back image (u16 at 0)
    const bool frontBlocked = byte(5) & 0x80;  // high bit of the front image (u16 at 4)
    if (backBlocked || frontBlocked)
        flags |= NoWalk;
    if (frontBlocked)
        flags |= NoFly;
    if (byte(6) & 0x80)
        flags |= Door;
    return flags;
}

MapLayout ReadMapBytes(const QByteArray& bytes, MapGrid* grid)
{
    const MapLayout layout = DetectMapLayout(bytes.left(kHeaderSize), bytes.size());
    if (layout.status != MapStatus::Ok || !grid)
        return layout;
    grid->width = layout.width;
    grid->height = layout.height;
    // The file stores cells column by column; the grid is filled transposed into row order.
    grid->cells = QByteArray(qsizetype(layout.width) * layout.height, '\0');
    char* out = grid->cells.data();
    const char* data = bytes.constData();
    // With x outside, each step in y moves the pointer exactly one cell forward in the file.
    for (int x = 0; x < layout.width; ++x) {
        const char* cell = data + layout.cellOffset(x, 0);
        for (int y = 0; y < layout.height; ++y, cell += layout.cellSize)
            out[qsizetype(y) * layout.width + x] = char(CellFlags(cell));
    }
    return layout;
}

MapLayout ReadMapFile(const QString& path, MapGrid* grid)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MapLayout layout;
        // Telling a missing file from one that cannot be opened chooses between Missing and
        // Unreadable.
        layout.status = file.exists() ? MapStatus::Unreadable : MapStatus::Missing;
        return layout;
    }
    return ReadMapBytes(file.readAll(), grid);
}

MapFile::MapFile(const QString& path)
    : m_path(path)
{
    // Unbuffered: a buffered read of the header would read kilobytes of cells with it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_layout.status = file.exists() ? MapStatus::Unreadable : MapStatus::Missing;
        return;
    }
    // 64 bytes are read so the foreign-header search sees its whole window; the size comes from
    // the file, not from the bytes read.
    m_layout = DetectMapLayout(file.read(64), file.size());
}

int MapFile::cellFlags(int x, int y) const
{
    return cellFlags(QList<QPoint>{QPoint(x, y)}).constFirst();
}

QList<int> MapFile::cellFlags(const QList<QPoint>& cells) const
{
    // Every entry starts at -1 and stays so when the point lies outside the map, the seek fails or
    // the read comes up short.
    QList<int> flags(cells.size(), -1);
    if (m_layout.status != MapStatus::Ok)
        return flags;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return flags;
    // Sixteen bytes hold either cell size, 12 or 14.
    char cell[16];
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QPoint& p = cells.at(i);
        if (contains(p.x(), p.y()) && file.seek(m_layout.cellOffset(p.x(), p.y()))
            && file.read(cell, m_layout.cellSize) == m_layout.cellSize)
            flags[i] = CellFlags(cell);
    }
    return flags;
}

QString MapProblem(const MapLayout& layout, const QString& path)
{
    switch (layout.status) {
    case MapStatus::Ok:
        return QString();
    case MapStatus::Missing:
        return u8("地图文件不存在：") + path;
    case MapStatus::Unreadable:
        return u8("地图文件无法读取：") + path;
    case MapStatus::Unsupported:
        return u8("地图格式暂不支持：") + path
               + (layout.variant.isEmpty() ? QString() : u8("（") + QString::fromLatin1(layout.variant).trimmed() + u8("）"));
    case MapStatus::Truncated:
        // A cellSize of 0 here means the header itself was shorter than 52 bytes, since the size
        // test runs before any cell size is set.
        if (layout.cellSize == 0)
            return u8("地图文件不完整：%1（不足 52 字节的文件头）").arg(path);
        return u8("地图文件不完整：%1（%2×%3 的地图需要 %4 字节）")
            .arg(path)
            .arg(layout.width)
            .arg(layout.height)
            .arg(52 + qint64(layout.width) * layout.height * qMax(layout.cellSize, 12));
    }
    // Reached only for a status outside the enumerators.
    return QString();
}

} // namespace world
