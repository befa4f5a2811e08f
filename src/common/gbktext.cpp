/*
 * Scans GBK byte arrays one character at a time, stepping with charLength so that a match is tried
 * only where a character starts. matchesAt does the byte comparison, folding ASCII letters when
 * asked. SplitText, IndexOf and both replace functions share this walk. AsciiUpper steps over the
 * byte after any lead byte itself, while AsciiLower hands the whole buffer to gbkchars.
 */
#include "common/gbktext.h"

#include <cstring>

namespace gbktext {
namespace {

inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool matchesAt(const QByteArray& text, qsizetype pos, const QByteArray& needle, bool ignoreCase)
{
    // A needle that would run past the end never matches, so neither memcmp nor the loop reads
    // beyond the text.
    if (pos + needle.size() > text.size())
        return false;
    if (!ignoreCase)
        return std::memcmp(text.constData() + pos, needle.constData(), size_t(needle.size())) == 0;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (lowerAscii(text.at(pos + i)) != lowerAscii(needle.at(i)))
            return false;
    }
    return true;
}

} // namespace

QList<QByteArray> SplitText(const QByteArray& text, const QByteArray& separator)
{
    QList<QByteArray> pieces;
    // An empty text gives no pieces even with an empty separator.
    if (text.isEmpty())
        return pieces;
    if (separator.isEmpty()) {
        pieces.append(text);
        return pieces;
    }
    qsizetype pieceStart = 0;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        // Matches are tried on character boundaries only, so neither half of a two-byte
        // character ever takes part in a match; a two-byte separator matches whole characters.
        if (matchesAt(text, pos, separator, false)) {
            // Example: "a,,b" at "," gives "a", then "" from the second comma (mid of length 0),
            // then "b"; "a," gives only "a".
            pieces.append(text.mid(pieceStart, pos - pieceStart));
            pos += separator.size();
            pieceStart = pos;
            continue;
        }
        // Steps 1 or 2 bytes, so the next try always starts on a character boundary.
        pos += charLength(text, pos);
    }
    if (pieceStart < n)
        pieces.append(text.mid(pieceStart));
    return pieces;
}

namespace {

// Builds nothing until the first match; the filled-in count is 0 when `from` is empty or never
// found.
QByteArray replaceOnBoundaries(const QByteArray& text, const QByteArray& from,
                               const QByteArray& to, bool ignoreCase, int* count)
{
    int replaced = 0;
    QByteArray out;
    if (!from.isEmpty()) {
        // Only a byte that can start a match is looked at closer; the text between matches is
        // copied in runs.
        const char first = from.at(0);
        // With ignoreCase the pre-filter accepts both cases of a leading letter, so no match is
        // skipped before matchesAt sees it.
        const char firstOther = ignoreCase && first >= 'a' && first <= 'z'   ? char(first - 'a' + 'A')
                                : ignoreCase && first >= 'A' && first <= 'Z' ? char(first - 'A' + 'a')
                                                                             : first;
        const char* data = text.constData();
        const qsizetype n = text.size();
        qsizetype copied = 0;  // the text before this is in `out`
        qsizetype pos = 0;
        while (pos < n) {
            const char c = data[pos];
            if ((c == first || c == firstOther) && matchesAt(text, pos, from, ignoreCase)) {
                // Reserved once, at the first match, since only then is a new array needed.
                if (replaced == 0)
                    out.reserve(n);
                // Example: "aXbX" with "X" to "yy": "a" and "yy" here, then "b" and "yy", and the
                // empty tail below give "ayybyy", count 2.
                out.append(data + copied, pos - copied);
                out.append(to);
                pos += from.size();
                copied = pos;
                ++replaced;
                continue;
            }
            pos += charLength(text, pos);
        }
        if (replaced > 0)
            out.append(data + copied, n - copied);
    }
    if (count)
        *count = replaced;
    // With no match the input itself is returned and `out` is never filled.
    return replaced > 0 ? out : text;
}

} // namespace

QByteArray ReplaceAll(const QByteArray& text, const QByteArray& from, const QByteArray& to,
                      int* count)
{
    return replaceOnBoundaries(text, from, to, false, count);
}

QByteArray ReplaceAllIgnoreCase(const QByteArray& text, const QByteArray& from,
                                const QByteArray& to, int* count)
{
    return replaceOnBoundaries(text, from, to, true, count);
}

QByteArray AsciiUpper(const QByteArray& text)
{
    QByteArray out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out.at(i));
        // GBK trail bytes can fall in the ASCII letter range, so the extra ++i keeps a trail byte
        // from being upper-cased.
        if (c >= 0x80) {
            ++i; // skip the trail byte
        } else if (c >= 'a' && c <= 'z') {
            out[i] = char(c - 'a' + 'A');
        }
    }
    return out;
}

QByteArray AsciiLower(const QByteArray& text)
{
    QByteArray out = text;
    gbkchars::AsciiLowerInPlace(out.data(), std::size_t(out.size()));
    return out;
}

qsizetype IndexOf(const QByteArray& text, const QByteArray& needle, qsizetype from,
                  bool ignoreCase)
{
    // An empty needle is found at `from` itself, as long as `from` is not past the end.
    if (needle.isEmpty())
        return from <= text.size() ? from : -1;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // The walk starts at 0 rather than `from` so character boundaries stay known. A `from` inside
    // a two-byte character gives the next boundary after it.
    while (pos < n) {
        if (pos >= from && matchesAt(text, pos, needle, ignoreCase))
            return pos;
        pos += charLength(text, pos);
    }
    return -1;
}

} // namespace gbktext
