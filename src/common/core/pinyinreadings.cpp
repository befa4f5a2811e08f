#include "common/core/pinyinreadings.h"

#include "common/core/gbkconv.h"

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
        gbkconv::Converter cd = gbkconv::open(gbkconv::Direction::Utf16ToGbk);
        if (!cd)
            return t;
        auto put = [&t, cd](char16_t wide, char ascii) {
            char in[2] = {char(wide & 0xFF), char(wide >> 8)};
            unsigned char out[4];
            char* inPtr = in;
            char* outPtr = reinterpret_cast<char*>(out);
            size_t inLeft = sizeof in, outLeft = sizeof out;
            gbkconv::reset(cd);
            if (gbkconv::convert(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1)
                && sizeof out - outLeft == 2)
                t[(out[0] << 8) | out[1]] = ascii;
        };
        for (char16_t wide = 0xFF01; wide <= 0xFF5E; ++wide)
            put(wide, char(wide - 0xFF01 + 0x21));
        put(0x3000, ' ');
        gbkconv::close(cd);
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

} // namespace pinyin
