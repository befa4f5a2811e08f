// A small Paradox 7 table writer for tests, written from the file layout independently of the
// reader: a header with the field list and names, then data blocks chained in a given order.
// Values are given as the stored bytes make them (see the encoders below), so a test states
// exactly what lies in the file.
#pragma once

#include "common/gbk.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <QVariant>

#include <bit>
#include <cstring>

namespace fixture {

struct Column {
    quint8 type; // 1 Alpha, 3 Short, 4 Long, 6 Number, 9 Logical
    int size;
    QByteArray name;
};

// Stored bytes of one value; an invalid QVariant is blank (all zero bytes).
inline QByteArray stored(const Column& c, const QVariant& v)
{
    QByteArray out(c.size, '\0');
    if (!v.isValid())
        return out;
    auto bigEndian = [&](quint64 x) {
        for (int i = c.size - 1; i >= 0; --i, x >>= 8)
            out[i] = char(x & 0xFF);
    };
    switch (c.type) {
    case 1: {
        const QByteArray text = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                    : gbk::encode(v.toString());
        std::memcpy(out.data(), text.constData(), size_t(qMin<qsizetype>(text.size(), c.size)));
        break;
    }
    case 3:
        bigEndian(quint16(qint16(v.toInt())) ^ 0x8000u);
        break;
    case 4:
        bigEndian(quint32(qint32(v.toInt())) ^ 0x80000000u);
        break;
    case 6: {
        const quint64 bits = std::bit_cast<quint64>(v.toDouble());
        bigEndian(bits >> 63 ? ~bits : bits | (quint64(1) << 63));
        break;
    }
    case 9:
        out[0] = char(v.toBool() ? 0x81 : 0x80);
        break;
    }
    return out;
}

struct Table {
    QList<Column> columns;
    QList<QList<QVariant>> rows;
    int recordsPerBlock = 1000; // fewer spreads the records over several blocks
    bool reverseBlocks = false; // chain the blocks from the last one in the file to the first
    quint16 codePage = 949;     // what real tables sometimes claim; names are GBK regardless
    quint8 version = 12;
};

inline QByteArray build(const Table& t)
{
    constexpr int kBlock = 2048;
    constexpr int kHeader = 2048;
    int recordSize = 0;
    for (const Column& c : t.columns)
        recordSize += c.size;
    const int perBlock = qMin(t.recordsPerBlock, (kBlock - 6) / recordSize);
    const int blocks = t.rows.isEmpty() ? 0 : int((t.rows.size() + perBlock - 1) / perBlock);

    QByteArray file(kHeader + blocks * kBlock, '\0');
    char* d = file.data();
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, d + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, d + at); };
    put16(0x00, quint16(recordSize));
    put16(0x02, kHeader);
    d[0x04] = 2; // a table without a key
    d[0x05] = kBlock / 1024;
    put32(0x06, quint32(t.rows.size()));
    put16(0x0A, quint16(blocks + 1));
    put16(0x0C, quint16(blocks));
    // The chain starts at the first block written (the last one in the file when reversed).
    put16(0x0E, quint16(blocks == 0 ? 0 : t.reverseBlocks ? blocks : 1));
    put16(0x10, quint16(blocks == 0 ? 0 : t.reverseBlocks ? 1 : blocks));
    put16(0x21, quint16(t.columns.size()));
    put32(0x25, 0xFF00FF00u);
    d[0x39] = char(t.version);
    put16(0x6A, t.codePage);
    int at = 0x78;
    for (const Column& c : t.columns) {
        d[at++] = char(c.type);
        d[at++] = char(c.size);
    }
    at += 4 + int(t.columns.size()) * 4 + (t.version >= 12 ? 261 : 79);
    for (const Column& c : t.columns) {
        std::memcpy(d + at, c.name.constData(), size_t(c.name.size()));
        at += int(c.name.size()) + 1;
    }
    Q_ASSERT(at < kHeader);

    for (int b = 0; b < blocks; ++b) {
        // Chain position b lives in file block `number`.
        const int number = t.reverseBlocks ? blocks - b : b + 1;
        const int next = b + 1 < blocks ? (t.reverseBlocks ? number - 1 : number + 1) : 0;
        const int prev = b > 0 ? (t.reverseBlocks ? number + 1 : number - 1) : 0;
        char* block = d + kHeader + (number - 1) * kBlock;
        const int first = b * perBlock;
        const int count = int(qMin<qsizetype>(perBlock, t.rows.size() - first));
        qToLittleEndian(quint16(next), block);
        qToLittleEndian(quint16(prev), block + 2);
        qToLittleEndian(qint16((count - 1) * recordSize), block + 4);
        char* record = block + 6;
        for (int r = first; r < first + count; ++r) {
            for (int c = 0; c < t.columns.size(); ++c) {
                const QByteArray bytes = stored(t.columns[c], t.rows[r].value(c));
                std::memcpy(record, bytes.constData(), size_t(bytes.size()));
                record += bytes.size();
            }
        }
    }
    return file;
}

} // namespace fixture
