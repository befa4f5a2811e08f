// Pinyin of GBK text: the reading of each GB2312 hanzi, the half-width form of full-width
// ASCII, and the two derived texts autocomplete matches typed words against. All texts are
// GBK bytes; a byte of 0x80 or more starts a two-byte character (gbktext::charLength).
#pragma once

#include <QByteArray>
#include <string_view>

namespace pinyin {

// The reading of the two-byte character lead, trail: lower-case letters without tone, "v" for
// u-umlaut. Empty for every character outside the GB2312 hanzi area (lead 0xB0-0xF7, trail
// 0xA1-0xFE).
std::string_view Reading(unsigned char lead, unsigned char trail);

// The ASCII byte that is the half-width form of the two-byte character lead, trail (a full-width
// ASCII form or the ideographic space), or 0 when it has none.
char HalfWidthAscii(unsigned char lead, unsigned char trail);

// The half-width form of the character of `length` bytes (1 or 2) at `text`: the character itself
// unless it is a full-width ASCII form or the ideographic space.
QByteArray HalfWidth(const char* text, qsizetype length);

// The first letter of each two-byte character's reading (nothing for an empty reading) and each
// one-byte character as it is, with ASCII letters lower-cased.
QByteArray PinyinInitials(const QByteArray& text);

// Each character in its half-width form: a two-byte character gives its whole reading, a
// one-byte character itself. Letter case is kept.
QByteArray PinyinFull(const QByteArray& text);

namespace detail {
// (lead - 0xB0) * 94 + (trail - 0xA1) -> reading; generated into pinyintable.cpp.
extern const char* const kReadings[72 * 94];
} // namespace detail

} // namespace pinyin
