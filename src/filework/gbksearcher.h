// Finds a GBK literal in a buffer the way the script tools compare texts: the text ends at its
// first zero byte, and a match only counts where it starts on a character boundary (a byte of
// 0x80 or more starts a two-byte character). A fast byte scan finds candidates; the boundary is
// then checked only for a candidate, walking back over the bytes of 0x80 or more before it to
// the nearest lower byte, after which a character always starts (that byte is a one-byte
// character or ends a pair). gbktext::IndexOf is the slow reference the tests compare with.
#pragma once

#include <QByteArray>

namespace filework {

class GbkLiteralSearcher {
public:
    // With ignoreCase, ASCII letters compare without case (the bytes of two-byte characters
    // compare exactly).
    explicit GbkLiteralSearcher(const QByteArray& literal, bool ignoreCase = false);

    // Position of the first match at or after `from` that starts on a character boundary and
    // ends before the first zero byte of [data, data + size); -1 when none. An empty literal
    // never matches.
    qsizetype indexIn(const char* data, qsizetype size, qsizetype from = 0) const;
    qsizetype indexIn(const QByteArray& text, qsizetype from = 0) const
    {
        return indexIn(text.constData(), text.size(), from);
    }
    bool foundIn(const char* data, qsizetype size) const { return indexIn(data, size) >= 0; }

    // The same on a text already cut at its first zero byte (no zero in [data, data + length)),
    // for going through every match of one buffer: indexIn looks for the zero byte from the
    // start of the buffer on each call, this does not. With `fromIsBoundary` (`from` is known to
    // start a character, as the end of the previous match does), nothing before `from` is read.
    qsizetype indexInText(const char* data, qsizetype length, qsizetype from = 0,
                          bool fromIsBoundary = false) const;

    // Where the text in [data, data + size) ends: its first zero byte, or `size`.
    static qsizetype textLength(const char* data, qsizetype size);

    const QByteArray& literal() const { return m_literal; }
    bool ignoresCase() const { return m_ignoreCase; }
    // True when the literal is whole characters, so a match ends on a character boundary too
    // (always so for the GBK form of a typed text); the next search can then start there with
    // `fromIsBoundary`.
    bool endsOnBoundary() const { return m_endsOnBoundary; }

private:
    qsizetype search(const char* data, qsizetype size, qsizetype from, bool cutAtZero,
                     bool fromIsBoundary) const;

    QByteArray m_literal;
    QByteArray m_folded;  // the literal lower-cased, with ignoreCase
    QByteArray m_foldable;  // with ignoreCase, 1 where the literal holds a one-byte letter
    bool m_ignoreCase;
    bool m_endsOnBoundary = false;
};

} // namespace filework
