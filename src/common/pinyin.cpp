#include "common/pinyin.h"

#include "common/gbk.h"
#include "common/gbktext.h"

#include <QHash>
#include <array>

namespace pinyin {

namespace {

constexpr unsigned kLeadFirst = 0xB0, kLeadLast = 0xF7;
constexpr unsigned kTrailFirst = 0xA1, kTrailLast = 0xFE;
constexpr unsigned kRow = kTrailLast - kTrailFirst + 1;

// Where GBK keeps the full-width forms is the codec's business (most sit in row 0xA3, but the
// dollar sign, the tilde and the ideographic space live in row 0xA1), so the table is built from
// the codec rather than written down.
const std::array<char, 0x10000>& halfWidthTable()
{
    static const std::array<char, 0x10000> table = [] {
        std::array<char, 0x10000> t{};
        auto put = [&t](char16_t wide, char ascii) {
            const QByteArray bytes = gbk::encode(QString(QChar(wide)));
            if (bytes.size() == 2)
                t[(static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1])] = ascii;
        };
        for (char16_t wide = 0xFF01; wide <= 0xFF5E; ++wide)
            put(wide, char(wide - 0xFF01 + 0x21));
        put(0x3000, ' ');
        return t;
    }();
    return table;
}

} // namespace

std::string_view Reading(unsigned char lead, unsigned char trail)
{
    if (lead < kLeadFirst || lead > kLeadLast || trail < kTrailFirst || trail > kTrailLast)
        return {};
    return detail::kReadings[(lead - kLeadFirst) * kRow + (trail - kTrailFirst)];
}

char HalfWidthAscii(unsigned char lead, unsigned char trail)
{
    return halfWidthTable()[(lead << 8) | trail];
}

QByteArray HalfWidth(const char* text, qsizetype length)
{
    if (length == 2) {
        if (const char ascii = HalfWidthAscii(static_cast<unsigned char>(text[0]),
                                              static_cast<unsigned char>(text[1])))
            return QByteArray(1, ascii);
    }
    return QByteArray(text, length);
}

QByteArray PinyinInitials(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = gbktext::charLength(text, i);
        const unsigned char first = static_cast<unsigned char>(text[i]);
        if (first < 0x80) {
            out.append(char(first >= 'A' && first <= 'Z' ? first + 32 : first));
        } else if (len == 2) {
            const std::string_view r = Reading(first, static_cast<unsigned char>(text[i + 1]));
            if (!r.empty())
                out.append(r.front());
        }
        // A lead byte cut off at the end is a two-byte character without a reading.
        i += len;
    }
    return out;
}

QByteArray PinyinFull(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = gbktext::charLength(text, i);
        const QByteArray ch = HalfWidth(text.constData() + i, len);
        if (static_cast<unsigned char>(ch[0]) < 0x80) {
            out.append(ch);
        } else if (ch.size() == 2) {
            const std::string_view r = Reading(static_cast<unsigned char>(ch[0]),
                                               static_cast<unsigned char>(ch[1]));
            out.append(r.data(), qsizetype(r.size()));
        }
        i += len;
    }
    return out;
}

} // namespace pinyin
