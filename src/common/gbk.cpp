#include "common/gbk.h"

#include "common/bytecounts.h"
#include "common/core/gbkdecode.h"
#include "common/perthread.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace gbk {
namespace {

using gbkdecode::kEscapeBase;

// Converters are not thread-safe; one set per thread is cheap and lock-free.
struct Converters {
    gbkconv::Converter toUtf16 = gbkconv::open(gbkconv::Direction::GbkToUtf16);
    gbkconv::Converter toUtf8 = gbkconv::open(gbkconv::Direction::GbkToUtf8);
    gbkconv::Converter fromUtf16 = gbkconv::open(gbkconv::Direction::Utf16ToGbk);
    gbkconv::Converter fromUtf8 = gbkconv::open(gbkconv::Direction::Utf8ToGbk);
    ~Converters()
    {
        gbkconv::close(toUtf16);
        gbkconv::close(toUtf8);
        gbkconv::close(fromUtf16);
        gbkconv::close(fromUtf8);
    }
};

Converters& converters()
{
    return PerThread<Converters, Converters>();
}

// The UTF-8 of every two-byte GBK character, taken once from the converter: an entry holds the
// character's UTF-8 in its low bytes and their count in the top byte; 0 where the converter does not
// read the pair as one character (an unassigned pair, a trail byte out of range).
class PairTable {
public:
    PairTable()
    {
        // Every pair after a line feed, decoded in one call; a line feed never sits inside a
        // character, so each pair's output is what is between two of them.
        std::string pairs;
        pairs.reserve(kLeads * 256 * 3);
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                pairs += '\n';
                pairs += char(lead);
                pairs += char(trail);
            }
        }
        pairs += '\n';
        std::string utf8(gbkdecode::Utf8Room(pairs.size()), '\0');
        const char* end = gbkdecode::Decode(converters().toUtf8, pairs.data(), pairs.size(),
                                            utf8.data(), utf8.size(), gbkdecode::WriteUtf8Escape);
        const std::string_view all(utf8.data(), std::size_t(end - utf8.data()));
        std::size_t at = 1;  // after the first line feed
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const std::size_t next = all.find('\n', at);
                if (next == std::string_view::npos)
                    return;  // cannot happen; the pairs left decode through the converter
                m_entries[index(lead, trail)] = entryFor(all.substr(at, next - at));
                at = next + 1;
            }
        }
    }

    quint32 at(unsigned lead, unsigned trail) const { return m_entries[index(lead, trail)]; }

    static constexpr unsigned kFirstLead = 0x81;
    static constexpr unsigned kLastLead = 0xFE;

private:
    static constexpr unsigned kLeads = kLastLead - kFirstLead + 1;
    static std::size_t index(unsigned lead, unsigned trail) { return (lead - kFirstLead) * 256 + trail; }

    // One character of two or three UTF-8 bytes that is not an escape; 0 otherwise.
    static quint32 entryFor(std::string_view utf8)
    {
        const auto first = utf8.empty() ? 0u : static_cast<unsigned char>(utf8[0]);
        const std::size_t length = first >= 0xE0 && first < 0xF0 ? 3 : first >= 0xC0 && first < 0xE0 ? 2 : 0;
        if (length == 0 || utf8.size() != length)
            return 0;
        if (length == 3) {
            const char16_t unit = char16_t(((first & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[1]) & 0x3F) << 6)
                                           | (static_cast<unsigned char>(utf8[2]) & 0x3F));
            if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF)
                return 0;
        }
        quint32 entry = quint32(length) << 24;
        for (std::size_t i = 0; i < length; ++i)
            entry |= quint32(static_cast<unsigned char>(utf8[i])) << (8 * i);
        return entry;
    }

    quint32 m_entries[kLeads * 256] = {};
};

const PairTable& pairTable()
{
    static const PairTable table;
    return table;
}

// GBK to UTF-8 into `out`, which has Utf8Room(size) bytes. Plain bytes and the characters of
// the table are written here; from anything else (a stray byte, a pair the table lacks, a lead
// byte at the end) up to the next byte below 0x40, where every character has ended, the
// converter decodes, so what comes out is always what it gives.
char* toUtf8Fast(const char* data, std::size_t size, char* out)
{
    const PairTable& table = pairTable();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size) {
        while (i + 8 <= size) {  // plain bytes, eight at a time
            quint64 word;
            std::memcpy(&word, bytes + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            std::memcpy(out, &word, 8);
            out += 8;
            i += 8;
        }
        if (i == size)
            break;
        const unsigned c = bytes[i];
        if (c < 0x80) {
            *out++ = char(c);
            ++i;
            continue;
        }
        if (c >= PairTable::kFirstLead && c <= PairTable::kLastLead && i + 1 < size) {
            if (const quint32 entry = table.at(c, bytes[i + 1])) {
                std::memcpy(out, &entry, 4);  // the room holds the fourth byte, overwritten next
                out += entry >> 24;
                i += 2;
                continue;
            }
        }
        std::size_t end = i + 1;
        while (end < size && bytes[end] >= 0x40)
            ++end;
        if (end < size)
            ++end;
        out = gbkdecode::Decode(converters().toUtf8, data + i, end - i, out,
                                gbkdecode::Utf8Room(end - i), gbkdecode::WriteUtf8Escape);
        i = end;
    }
    return out;
}

} // namespace

QString decode(const char* data, qsizetype size)
{
    QString out;
    if (size <= 0)
        return out;
    out.resize(size); // never more UTF-16 units than input bytes
    char* begin = reinterpret_cast<char*>(out.data());
    char* end = gbkdecode::Decode(converters().toUtf16, data, size_t(size), begin,
                                  size_t(size) * 2, [](char16_t escape, char* at) {
                                      memcpy(at, &escape, 2);
                                      return size_t(2);
                                  });
    out.resize((end - begin) / 2);
    return out;
}

void toUtf8(const char* data, qsizetype size, QByteArray& out)
{
    if (size <= 0) {
        out.resize(0); // keeps the capacity, unlike clear()
        return;
    }
    out.resize(qsizetype(gbkdecode::Utf8Room(size_t(size))));
    out.resize(toUtf8(data, size, out.data()));
}

qsizetype toUtf8(const char* data, qsizetype size, char* out)
{
    if (size <= 0)
        return 0;
    char* end = size >= kTableDecodeFrom
                    ? toUtf8Fast(data, size_t(size), out)
                    : gbkdecode::Decode(converters().toUtf8, data, size_t(size), out,
                                        gbkdecode::Utf8Room(size_t(size)), gbkdecode::WriteUtf8Escape);
    return end - out;
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QString decodeUntilNul(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return decode(bytes.constData(), nul < 0 ? bytes.size() : nul);
}

QByteArray encode(const QString& text, QList<qsizetype>* unencodable)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    out.resize(text.size() * 2);
    gbkconv::Converter cd = converters().fromUtf16;
    gbkconv::reset(cd);
    const char* begin = reinterpret_cast<const char*>(text.constData());
    char* in = const_cast<char*>(begin);
    size_t inLeft = size_t(text.size()) * 2;
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        size_t r = gbkconv::convert(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2 + 16);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ / EINVAL: one UTF-16 unit (or a surrogate pair) GBK has no form for.
        const qsizetype index = (in - begin) / 2;
        const char16_t unit = text.at(index).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(unit) && index + 1 < text.size()
            && text.at(index + 1).isLowSurrogate())
            units = 2;
        if (outLeft < 1) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2 + 16);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            *outPtr++ = char(unit - kEscapeBase);
        } else {
            *outPtr++ = '?';
            if (unencodable)
                unencodable->append(index);
        }
        --outLeft;
        in += units * 2;
        inLeft -= size_t(units) * 2;
        gbkconv::reset(cd);
    }
    out.resize(outPtr - out.data());
    return out;
}

bool canEncode(const QString& text)
{
    QList<qsizetype> bad;
    encode(text, &bad);
    return bad.isEmpty();
}

QByteArray toUtf8(const QByteArray& gbkBytes)
{
    QByteArray out;
    toUtf8(gbkBytes.constData(), gbkBytes.size(), out);
    out.squeeze();
    return out;
}

QByteArray fromUtf8(const QByteArray& utf8Bytes)
{
    QByteArray out;
    if (fromUtf8Exact(utf8Bytes, out))
        return out;
    return encode(QString::fromUtf8(utf8Bytes));  // writes '?' for what GBK lacks
}


void prepareTableDecode() { (void)pairTable(); }

bool fromUtf8Exact(QByteArrayView utf8, QByteArray& out)
{
    out.resize(utf8.size());  // no character takes more bytes in GBK than in UTF-8
    if (utf8.isEmpty())
        return true;
    gbkconv::Converter cd = converters().fromUtf8;
    gbkconv::reset(cd);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = size_t(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (gbkconv::convert(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        // Only an escape character (U+F780..U+F7FF: EF 9E 80 .. EF 9F BF) goes on, as its byte.
        const auto* at = reinterpret_cast<const unsigned char*>(in);
        if (errno != EILSEQ || inLeft < 3 || at[0] != 0xEF || (at[1] != 0x9E && at[1] != 0x9F)
            || (at[2] & 0xC0) != 0x80 || outLeft < 1)
            return false;
        *outPtr++ = char(0x80 | ((at[1] & 0x01) << 6) | (at[2] & 0x3F));
        --outLeft;
        in += 3;
        inLeft -= 3;
        gbkconv::reset(cd);
    }
    out.resize(outPtr - out.data());
    return true;
}

qsizetype utf8PieceEnd(QByteArrayView utf8, qsizetype from, qsizetype bytes)
{
    qsizetype end = from + qMin(qMax<qsizetype>(bytes, 1), utf8.size() - from);
    for (int back = 0; back < 3 && end < utf8.size() && end - 1 > from
                       && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80;
         ++back)
        --end;
    return end;
}

qsizetype wholeCharacters(const char* data, qsizetype size)
{
    for (qsizetype i = size; i > 0; --i) {
        if (static_cast<unsigned char>(data[i - 1]) < 0x40)
            return i;
    }
    return 0;
}

void Utf8Sizer::add(const char* data, qsizetype size)
{
    if (size <= 0)
        return;
    const bytecounts::HighBytes counts = bytecounts::countHighBytes(data, size);
    const auto first = static_cast<unsigned char>(data[0]);
    // The pair across from the last piece into this one.
    const bool crossing = m_lastHigh && first >= 0x40 && first <= 0x7E;
    m_lastHigh = static_cast<unsigned char>(data[size - 1]) >= 0x80;
    m_bytes += size;
    m_high += counts.high;
    m_lowTrails += counts.beforeLowTrail + (crossing ? 1 : 0);
}

} // namespace gbk
