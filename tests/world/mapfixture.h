// Small .map files made at test time: a map of a given size with cells blocked at known places,
// in each layout a version may hold. Nothing binary is kept in the repository.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>

namespace mapfixture {

struct Shape {
    int width = 8;
    int height = 6;
    int cellSize = 12;            // 12: the classic layout; 14: "Legend of mir" header
    QList<QPoint> backBlocked;    // high bit of the back image: no walking
    QList<QPoint> frontBlocked;   // high bit of the front image: no walking, no flying
    QList<QPoint> doors;
    int trailingCells = 0;        // cells an editor left behind after shrinking the map
};

inline void setU16(QByteArray& bytes, qsizetype at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

inline QByteArray make(const Shape& s)
{
    QByteArray bytes(52 + qsizetype(s.width * s.height + s.trailingCells) * s.cellSize, '\0');
    setU16(bytes, 0, s.width);
    setU16(bytes, 2, s.height);
    if (s.cellSize == 14) {
        bytes[4] = 0x0F;
        bytes.replace(5, 15, "Legend of mir\r\n");
        bytes[28] = 2;
    }
    // Every cell gets an image number without the high bit, so only the marked ones block.
    for (int x = 0; x < s.width; ++x) {
        for (int y = 0; y < s.height; ++y) {
            const qsizetype at = 52 + (qsizetype(x) * s.height + y) * s.cellSize;
            setU16(bytes, at, 0x0123);
            setU16(bytes, at + 4, 0x0045);
        }
    }
    auto cell = [&](const QPoint& p) { return 52 + (qsizetype(p.x()) * s.height + p.y()) * s.cellSize; };
    for (const QPoint& p : s.backBlocked)
        setU16(bytes, cell(p), 0x8123);
    for (const QPoint& p : s.frontBlocked)
        setU16(bytes, cell(p) + 4, 0x8045);
    for (const QPoint& p : s.doors)
        bytes[cell(p) + 6] = char(0x81);
    // Leftover cells are all blocked, so reading them in place of real ones shows.
    for (int i = 0; i < s.trailingCells; ++i)
        setU16(bytes, 52 + qsizetype(s.width * s.height + i) * s.cellSize, 0xFFFF);
    return bytes;
}

// A header as another editor writes it: a length byte and the text, then zeros.
inline QByteArray otherLayout(const QByteArray& title, qsizetype size = 4096)
{
    QByteArray bytes(size, '\0');
    bytes[0] = char(title.size());
    bytes.replace(1, title.size(), title);
    return bytes;
}

} // namespace mapfixture
