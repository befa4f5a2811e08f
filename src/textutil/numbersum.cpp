#include "textutil/numbersum.h"

#include "common/gbktext.h"

#include <limits>

namespace textutil {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// GBK row 0xA3 holds the full-width forms of ASCII: 0xA3 followed by the ASCII byte + 0x80.
// Only digits and signs are taken over; other full-width characters end the number.
QByteArray asciiDigitsAndSigns(const QByteArray& line)
{
    QByteArray out;
    out.reserve(line.size());
    qsizetype pos = 0;
    while (pos < line.size()) {
        const qsizetype len = gbktext::charLength(line, pos);
        if (len == 2 && static_cast<unsigned char>(line.at(pos)) == 0xA3) {
            const char ascii = char(static_cast<unsigned char>(line.at(pos + 1)) - 0x80);
            if ((ascii >= '0' && ascii <= '9') || ascii == '+' || ascii == '-') {
                out.append(ascii);
                pos += 2;
                continue;
            }
        }
        out.append(line.constData() + pos, len);
        pos += len;
    }
    return out;
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    if (b > 0 && a > kMax - b)
        return kMax;
    if (b < 0 && a < kMin - b)
        return kMin;
    return a + b;
}

} // namespace

qint64 LeadingInteger(const QByteArray& line)
{
    const QByteArray text = asciiDigitsAndSigns(line);
    qsizetype pos = 0;
    while (pos < text.size() && (text.at(pos) == ' ' || text.at(pos) == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == '+' || text.at(pos) == '-')) {
        negative = text.at(pos) == '-';
        ++pos;
    }
    // Accumulated on the negative side, which reaches one further than the positive one.
    qint64 value = 0;
    for (; pos < text.size() && text.at(pos) >= '0' && text.at(pos) <= '9'; ++pos) {
        const int digit = text.at(pos) - '0';
        if (value < (kMin + digit) / 10) {
            value = kMin;
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value == kMin ? kMax : -value;
}

qint64 SumNumbers(const QByteArray& list)
{
    qint64 sum = 0;
    for (const QByteArray& line : gbktext::SplitLines(list))
        sum = saturatingAdd(sum, LeadingInteger(line));
    return sum;
}

} // namespace textutil
