// The pinyin reading of each GB2312 hanzi and the half-width form of full-width ASCII, on GBK
// bytes and without Qt.
#pragma once

#include <string_view>

namespace pinyin {

// The reading of the two-byte character lead, trail: lower-case letters without tone, "v" for
// u-umlaut. Empty for every character outside the GB2312 hanzi area (lead 0xB0-0xF7, trail
// 0xA1-0xFE).
std::string_view Reading(unsigned char lead, unsigned char trail);

// The ASCII byte that is the half-width form of the two-byte character lead, trail (a full-width
// ASCII form or the ideographic space), or 0 when it has none.
char HalfWidthAscii(unsigned char lead, unsigned char trail);

namespace detail {
// (lead - 0xB0) * 94 + (trail - 0xA1) -> reading; generated into pinyintable.cpp.
extern const char* const kReadings[72 * 94];
} // namespace detail

} // namespace pinyin
