// Text rules that work on GBK bytes: cutting texts into pieces, replacing sub-texts and
// ASCII-only case mapping. A byte of 0x80 or more starts a two-byte character; such a byte
// and the one after it are never taken apart by these functions.
#pragma once

#include "common/core/gbkchars.h"

#include <QByteArray>
#include <QList>

namespace gbktext {

// Length in bytes of the character that starts at `pos` (1 or 2; 1 for a lead byte at the end).
inline qsizetype charLength(const QByteArray& text, qsizetype pos)
{
    Q_ASSERT(pos >= 0 && pos < text.size());
    return qsizetype(gbkchars::CharLength(text.constData(), std::size_t(text.size()), std::size_t(pos)));
}

// Cuts `text` at every `separator`, scanning from the left. A two-byte character never takes
// part in a separator match; two separators in a row give an empty piece; the text after the
// last separator is a piece only when it is not empty; an empty text gives no pieces. An
// empty separator gives the whole text as one piece.
QList<QByteArray> SplitText(const QByteArray& text, const QByteArray& separator);

// SplitText at CR LF.
inline QList<QByteArray> SplitLines(const QByteArray& text) { return SplitText(text, "\r\n"); }

// Replaces every occurrence of `from`, left to right, without overlaps. Matches start only on
// character boundaries, so a "\\" never matches the trail byte of a two-byte character.
// An empty `from` changes nothing.
QByteArray ReplaceAll(const QByteArray& text, const QByteArray& from, const QByteArray& to,
                      int* count = nullptr);

// The same, ignoring the case of ASCII letters; the bytes of two-byte characters are never
// changed or matched half.
QByteArray ReplaceAllIgnoreCase(const QByteArray& text, const QByteArray& from,
                                const QByteArray& to, int* count = nullptr);

// ASCII-only case mapping (the ANSI rule): bytes of two-byte characters stay untouched.
QByteArray AsciiUpper(const QByteArray& text);
QByteArray AsciiLower(const QByteArray& text);

// Index of the first occurrence of `needle` that starts on a character boundary, from `from`;
// -1 when none. With ignoreCase, ASCII letters compare without case.
qsizetype IndexOf(const QByteArray& text, const QByteArray& needle, qsizetype from = 0,
                  bool ignoreCase = false);

} // namespace gbktext
