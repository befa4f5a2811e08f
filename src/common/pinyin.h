// Pinyin of GBK text in QByteArray: the half-width form of a character and the two derived
// texts autocomplete matches typed words against (the readings themselves are in
// common/core/pinyinreadings.h). All texts are GBK bytes; a byte of 0x80 or more starts a
// two-byte character (gbktext::charLength).
#pragma once

#include "common/core/pinyinreadings.h"

#include <QByteArray>

namespace pinyin {

// The half-width form of the character of `length` bytes (1 or 2) at `text`: the character itself
// unless it is a full-width ASCII form or the ideographic space.
QByteArray HalfWidth(const char* text, qsizetype length);

// The first letter of each two-byte character's reading (nothing for an empty reading) and each
// one-byte character as it is, with ASCII letters lower-cased.
QByteArray PinyinInitials(const QByteArray& text);

// Each character in its half-width form: a two-byte character gives its whole reading, a
// one-byte character itself. Letter case is kept.
QByteArray PinyinFull(const QByteArray& text);

} // namespace pinyin
