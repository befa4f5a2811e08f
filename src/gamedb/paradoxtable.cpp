/*
 * Parses a Paradox data table from its bytes into field descriptors and the file offset of every
 * record, then decodes and encodes single field values at those offsets. parse checks the header
 * (file type, version, block size, sizes, encryption marker), reads each field's type and size to
 * give it an offset within a record, reads the field names as GBK, and walks the chain of data
 * blocks to collect record offsets. value, text and alphaBytes read through these offsets from the
 * kept bytes. encodeValue turns text back into stored bytes, which setRawField copies into the
 * in-memory copy only.
 */
#include "gamedb/paradoxtable.h"

#include "common/gbk.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTime>

#include <bit>
#include <cmath>
#include <cstring>

namespace gamedb {
namespace {

// Header layout: a common part of 0x58 bytes, then for data tables of version 4 and later a
// data part up to 0x78, then two bytes (type, size) per field.
constexpr int kCommonHeader = 0x58;
constexpr int kDataHeader = 0x78;
constexpr int kBlockHeader = 6; // next block, previous block, offset of the last record
constexpr quint32 kUnencrypted = 0xFF00FF00u;
// Days from 1 January of year 1 (day 1) to the Julian day count QDate uses.
constexpr qint64 kDateJulianOffset = 1721425;

// Little-endian, the order of header and block-header numbers; each byte is taken unsigned so a
// byte such as 0xFF does not sign-extend.
quint16 le16(const char* p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

quint32 le32(const char* p)
{
    return quint32(le16(p)) | (quint32(le16(p + 2)) << 16);
}

// Big-endian over `size` bytes (at most 8), the order field values use: bytes 01 02 give 0x0102.
quint64 be(const char* p, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// The inverse of be: the low `size` bytes of `v`, last byte first; bits above `size` bytes are
// dropped.
void putBe(char* p, int size, quint64 v)
{
    for (int i = size - 1; i >= 0; --i) {
        p[i] = char(v & 0xFF);
        v >>= 8;
    }
}

bool allZero(const char* p, int size)
{
    for (int i = 0; i < size; ++i)
        if (p[i])
            return false;
    return true;
}

// Integers are stored big-endian with the sign bit flipped, so that bytes sort as numbers;
// all zero bytes mean blank.
qint64 storedInteger(const char* p, int size)
{
    // Example for a Short: stored 80 05 gives 0x8005 ^ 0x8000 = 5; stored 7F FB gives 0xFFFB,
    // whose sign bit is set, so it becomes -5.
    const quint64 sign = quint64(1) << (size * 8 - 1);
    const quint64 raw = be(p, size) ^ sign;
    // A set sign bit after the flip means negative, so every bit above the field's width is filled
    // with ones. For size 8 the mask (sign << 1) - 1 wraps to all ones and its inverse is zero.
    return raw & sign ? qint64(raw | ~((sign << 1) - 1)) : qint64(raw);
}

quint64 integerBytes(qint64 value, int size)
{
    const quint64 sign = quint64(1) << (size * 8 - 1);
    // For size 8, sign << 1 would wrap to zero, so the whole word is the mask. Example: -5 in 2
    // bytes is 0xFFFB, and the flip gives 0x7FFB.
    const quint64 mask = size == 8 ? ~quint64(0) : (sign << 1) - 1;
    return (quint64(value) & mask) ^ sign;
}

// Doubles: big-endian, a positive number with its sign bit set, a negative one with every bit
// inverted.
double storedDouble(const char* p)
{
    quint64 raw = be(p, 8);
    // Example: 1.0 is 0x3FF0000000000000 and is stored as 0xBFF0000000000000. Its sign bit is set,
    // so clearing it gives back 1.0. A negative number's stored form has that bit clear, so every
    // bit is inverted back.
    raw = raw & (quint64(1) << 63) ? raw ^ (quint64(1) << 63) : ~raw;
    return std::bit_cast<double>(raw);
}

quint64 doubleBytes(double value)
{
    const quint64 raw = std::bit_cast<quint64>(value);
    return raw & (quint64(1) << 63) ? ~raw : raw | (quint64(1) << 63);
}

// A type must have the width its size byte allows. A false result makes parse refuse the table,
// because a wrong width would misplace the offsets of every later field.
bool knownType(quint8 type, int size)
{
    switch (FieldType(type)) {
    case FieldType::Alpha:
        return size >= 1 && size <= 255;
    case FieldType::Short:
        return size == 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return size == 4;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return size == 8;
    case FieldType::Logical:
        return size == 1;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Bcd:
    case FieldType::Bytes:
        return size >= 1;
    }
    // Reached for a type byte that names none of the enum's values.
    return false;
}

QString refusal(const QString& name, const QString& reason)
{
    return QString::fromUtf8("无法读取数据表 %1：%2").arg(name, reason);
}

} // namespace

// Only the types encodeValue can turn from text into bytes. Date, Time, AutoInc and the other
// types can still be shown, but encodeValue refuses them.
bool isEditable(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Logical:
        return true;
    default:
        return false;
    }
}

bool ParadoxTable::read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = refusal(path, file.errorString());
        return false;
    }
    // The file is read whole, so every record offset and in-place edit works on this one buffer.
    if (!parse(file.readAll(), path, error))
        return false;
    m_path = path;
    return true;
}

bool ParadoxTable::parse(const QByteArray& bytes, const QString& name, QString* error)
{
    // Each check returns through this lambda, so every refusal names the file and returns false.
    auto fail = [&](const QString& reason) {
        if (error)
            *error = refusal(name, reason);
        return false;
    };
    const char* d = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < kCommonHeader)
        return fail(QString::fromUtf8("文件太短，不是 Paradox 数据表"));
    // Every offset read here lies inside the first 0x58 bytes, which the size check above
    // guarantees.
    const int recordSize = le16(d + 0x00);
    const int headerSize = le16(d + 0x02);
    const quint8 fileType = quint8(d[0x04]);
    const int blockKb = quint8(d[0x05]);
    const quint32 recordTotal = le32(d + 0x06);
    const int firstBlock = le16(d + 0x0E);
    const int fieldCount = le16(d + 0x21);
    const quint32 encryption = le32(d + 0x25);
    const quint8 version = quint8(d[0x39]);

    // File types 0 and 2 are data tables (with and without a key); the rest are indexes.
    if (fileType != 0 && fileType != 2)
        return fail(QString::fromUtf8("不是 Paradox 数据表（文件类型 %1）").arg(fileType));
    if (version < 3 || version > 12)
        return fail(QString::fromUtf8("未知的文件版本 %1").arg(version));
    if (blockKb < 1 || blockKb > 32)
        return fail(QString::fromUtf8("块大小 %1 KB 无效").arg(blockKb));
    // A zero record size would divide by zero in the block walk. A header size beyond the file
    // would put every block past its end.
    if (recordSize == 0 || fieldCount == 0 || headerSize < kCommonHeader || headerSize > size)
        return fail(QString::fromUtf8("文件头已损坏"));
    // Version 5 and later tables carry the data part of the header, so their field list starts at
    // 0x78 rather than 0x58.
    const int infoAt = version >= 5 ? kDataHeader : kCommonHeader;
    if (infoAt > headerSize)
        return fail(QString::fromUtf8("文件头已损坏"));
    // With the unencrypted marker, a version 5+ table still counts as encrypted when the 32-bit
    // word at 0x5C is non-zero. Any other marker counts as encrypted unless it is zero.
    const bool encrypted = encryption == kUnencrypted ? version >= 5 && le32(d + 0x5C) != 0
                                                      : encryption != 0;
    if (encrypted)
        return fail(QString::fromUtf8("数据表已加密"));
    m_codePage = version >= 5 ? le16(d + 0x6A) : 0;

    // Field types and sizes, then the table name pointer, one name pointer per field, the
    // table name (261 bytes from version 12 on, 79 before) and the field names.
    const qsizetype namesAt = infoAt + fieldCount * 2 + 4 + fieldCount * 4 + (version >= 12 ? 261 : 79);
    if (namesAt > headerSize)
        return fail(QString::fromUtf8("文件头已损坏（字段数 %1）").arg(fieldCount));
    QList<Field> fields;
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const quint8 type = quint8(d[infoAt + 2 * i]);
        const int fieldSize = quint8(d[infoAt + 2 * i + 1]);
        Field field;
        field.type = FieldType(type);
        // A BCD field's size byte is its count of decimals; its bytes are always 17.
        field.size = field.type == FieldType::Bcd ? 17 : fieldSize;
        if (!knownType(type, field.size))
            return fail(QString::fromUtf8("第 %1 个字段的类型 0x%2 无法识别")
                            .arg(i + 1)
                            .arg(type, 2, 16, QLatin1Char('0')));
        // Offsets accumulate in header order: sizes 20, 2 and 4 give offsets 0, 20 and 22, and a
        // record size of 26.
        field.offset = offset;
        offset += field.size;
        fields.append(field);
    }
    if (offset != recordSize)
        return fail(QString::fromUtf8("字段长度之和 %1 与记录长度 %2 不符").arg(offset).arg(recordSize));
    qsizetype at = namesAt;
    for (Field& field : fields) {
        // The names are zero-terminated strings, one after another. indexOf searches the whole
        // file, so the terminator must also lie before the end of the header.
        const qsizetype end = bytes.indexOf('\0', at);
        if (end < 0 || end >= headerSize)
            return fail(QString::fromUtf8("字段名已损坏"));
        field.name = gbk::decode(d + at, end - at);
        at = end + 1;
    }

    // The records: the chain of data blocks from the first one.
    const int blockSize = blockKb * 1024;
    QList<qsizetype> records;
    // The reservation is capped so that a damaged record count cannot allocate a huge list up
    // front.
    records.reserve(qsizetype(qMin<quint32>(recordTotal, 1u << 20)));
    QSet<int> seen;
    // Blocks are numbered from 1, and number 0 ends the chain. With a record count of zero, the
    // chain is not followed at all.
    for (int block = recordTotal ? firstBlock : 0; block != 0;) {
        // Example: header size 0x800 and 2 KB blocks put block 3 at 0x800 + 2 * 2048 = 0x1800.
        const qsizetype blockAt = headerSize + qsizetype(block - 1) * blockSize;
        if (blockAt + blockSize > size)
            return fail(QString::fromUtf8("数据块 %1 超出文件末尾（文件不完整）").arg(block));
        // A block seen twice means the chain loops; without this check the walk would never end.
        if (seen.contains(block))
            return fail(QString::fromUtf8("数据块链在块 %1 处成环").arg(block));
        seen.insert(block);
        // This is the offset of the block's last record, read as signed; a negative value adds no
        // records. Example: 52 with a record size of 26 gives records at r = 0, 1 and 2, which is
        // three records.
        const int lastOffset = qint16(le16(d + blockAt + 4));
        if (lastOffset >= 0) {
            // The offset must fall on a record boundary, and the last record must end inside the
            // block.
            if (lastOffset % recordSize != 0 || kBlockHeader + lastOffset + recordSize > blockSize)
                return fail(QString::fromUtf8("数据块 %1 已损坏").arg(block));
            for (int r = 0; r <= lastOffset / recordSize; ++r)
                records.append(blockAt + kBlockHeader + qsizetype(r) * recordSize);
        }
        // The walk stops once the chain holds more records than the header claims; the count check
        // below then reports the mismatch.
        if (quint32(records.size()) > recordTotal)
            break;
        // The first two bytes of a block hold the number of the next block.
        block = le16(d + blockAt);
    }
    if (quint32(records.size()) != recordTotal)
        return fail(QString::fromUtf8("文件头记录数 %1 与数据块中的 %2 条不符")
                        .arg(recordTotal)
                        .arg(records.size()));

    // The parsed state is stored here, after every check on the layout has passed.
    m_bytes = bytes;
    m_fields = std::move(fields);
    m_records = std::move(records);
    m_recordSize = recordSize;
    m_blockSize = blockSize;
    m_path = name;
    return true;
}

// A linear search with case ignored; among duplicate names the first one wins.
int ParadoxTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// There is no bounds check here; callers must pass a valid record and field.
qsizetype ParadoxTable::fieldOffset(int record, int field) const
{
    return m_records[record] + m_fields[field].offset;
}

QByteArray ParadoxTable::rawField(int record, int field) const
{
    return m_bytes.mid(fieldOffset(record, field), m_fields[field].size);
}

// The raw GBK bytes, not decoded: they stop at the first zero byte, or take the whole field when
// it has none.
QByteArray ParadoxTable::alphaBytes(int record, int field) const
{
    const char* p = m_bytes.constData() + fieldOffset(record, field);
    const int size = m_fields[field].size;
    const void* nul = std::memchr(p, 0, size_t(size));
    return QByteArray(p, nul ? static_cast<const char*>(nul) - p : size);
}

// Only the in-memory copy changes, never the file. The size is checked only in builds where
// Q_ASSERT is active.
void ParadoxTable::setRawField(int record, int field, const QByteArray& bytes)
{
    Q_ASSERT(bytes.size() == m_fields[field].size);
    std::memcpy(m_bytes.data() + fieldOffset(record, field), bytes.constData(), size_t(bytes.size()));
}

QVariant ParadoxTable::value(int record, int field) const
{
    return decodeValue(m_fields[field], m_bytes.constData() + fieldOffset(record, field));
}

QVariant decodeValue(const Field& field, const char* p)
{
    // All-zero bytes mean blank for every type, and this is tested before the type switch. So a
    // Logical byte of 00 is blank, not false.
    if (allZero(p, field.size))
        return {};
    switch (field.type) {
    case FieldType::Alpha: {
        const void* nul = std::memchr(p, 0, size_t(field.size));
        return gbk::decode(p, nul ? static_cast<const char*>(nul) - p : field.size);
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return qlonglong(storedInteger(p, field.size));
    case FieldType::Number:
    case FieldType::Currency:
        return storedDouble(p);
    case FieldType::Logical:
        // 0x80 reads as false, and any other non-zero byte as true; encodeValue writes 0x81 for
        // true.
        return quint8(p[0]) != 0x80;
    case FieldType::Date:
        return QDate::fromJulianDay(storedInteger(p, 4) + kDateJulianOffset);
    case FieldType::Time:
        return QTime::fromMSecsSinceStartOfDay(int(storedInteger(p, 4)));
    // Timestamp, memo, blob, BCD and the other types come back as their raw bytes, which text
    // shows as hex.
    default:
        return QByteArray(p, field.size);
    }
}

QString ParadoxTable::text(int record, int field) const
{
    const QVariant v = value(record, field);
    if (!v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        // The shortest text that reads back as the same double, so an unchanged value saves
        // unchanged.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        // These are the spellings encodeValue accepts back once lower-cased, so a shown value
        // re-saves unchanged.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        // Example: the bytes 01 AB show as "01 ab".
        return QString::fromLatin1(v.toByteArray().toHex(' '));
    default:
        return v.toString();
    }
}

bool encodeValue(const Field& field, const QString& text, QByteArray* bytes, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QString::fromUtf8("字段 %1：%2，未修改").arg(field.name, reason);
        return false;
    };
    QByteArray out(field.size, '\0');
    // Alpha text is kept exactly as typed, surrounding spaces included; numbers and words are
    // trimmed before parsing.
    const QString value = field.type == FieldType::Alpha ? text : text.trimmed();
    // For an editable type, an empty value gives all zero bytes, which is the blank value. A type
    // that cannot be edited is refused even when the text is empty.
    if (value.isEmpty() || !isEditable(field.type)) {
        if (!isEditable(field.type))
            return fail(QString::fromUtf8("这种类型的字段不能修改"));
        *bytes = out;
        return true;
    }
    switch (field.type) {
    case FieldType::Alpha: {
        if (!gbk::canEncode(value))
            return fail(QString::fromUtf8("含有 GBK 无法表示的字符"));
        const QByteArray encoded = gbk::encode(value);
        // The limit counts GBK bytes, not characters, because each Chinese character takes two
        // bytes in GBK.
        if (encoded.size() > field.size)
            return fail(QString::fromUtf8("名称占 %1 字节，超过字段长度 %2").arg(encoded.size()).arg(field.size));
        // A zero byte would cut the name short when it is read back, since decoding stops at the
        // first zero.
        if (encoded.contains('\0'))
            return fail(QString::fromUtf8("含有空字符"));
        // The bytes after the name stay zero, which is how a shorter name is padded.
        std::memcpy(out.data(), encoded.constData(), size_t(encoded.size()));
        break;
    }
    case FieldType::Short:
    case FieldType::Long: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // The lowest value of the type is stored as all zero bytes, which means blank.
        const qlonglong limit = field.size == 2 ? 32767 : 2147483647;
        if (!ok)
            return fail(QString::fromUtf8("“%1”不是整数").arg(value));
        if (n < -limit || n > limit)
            return fail(QString::fromUtf8("%1 超出范围 %2 到 %3").arg(n).arg(-limit).arg(limit));
        // Example: -32767 in a Short is stored as 00 01. -32768 would flip to 00 00, which reads
        // back as blank, hence the range above.
        putBe(out.data(), field.size, integerBytes(n, field.size));
        break;
    }
    case FieldType::Number:
    case FieldType::Currency: {
        bool ok = false;
        const double n = value.toDouble(&ok);
        // Infinities and NaN are refused along with text that is not a number.
        if (!ok || !std::isfinite(n))
            return fail(QString::fromUtf8("“%1”不是数字").arg(value));
        putBe(out.data(), 8, doubleBytes(n));
        break;
    }
    case FieldType::Logical: {
        const QString v = value.toLower();
        // The text is lower-cased first, so "TRUE" and "True" are both accepted; "1" and "0" and
        // the two Chinese words are accepted too.
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QString::fromUtf8("是"))
            out[0] = char(0x81);
        else if (v == QLatin1String("false") || v == QLatin1String("0") || v == QString::fromUtf8("否"))
            out[0] = char(0x80);
        else
            return fail(QString::fromUtf8("“%1”不是 True 或 False").arg(value));
        break;
    }
    default:
        return fail(QString::fromUtf8("这种类型的字段不能修改"));
    }
    *bytes = out;
    return true;
}

} // namespace gamedb
