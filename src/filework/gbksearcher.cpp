#include "filework/gbksearcher.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace filework {
namespace {

inline unsigned char byteAt(const char* p, qsizetype i) { return static_cast<unsigned char>(p[i]); }

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Lower-cases the one-byte letters of a GBK text; the bytes of two-byte characters stay.
QByteArray foldedLiteral(const QByteArray& literal, QByteArray* foldable)
{
    QByteArray out = literal;
    *foldable = QByteArray(literal.size(), '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (byteAt(out.constData(), i) >= 0x80) {
            ++i;
        } else if (isLetter(out.at(i))) {
            out[i] = lowerAscii(out.at(i));
            (*foldable)[i] = 1;
        }
    }
    return out;
}

const char* findBytes(const char* hay, qsizetype hayLen, const char* needle, qsizetype needleLen)
{
    if (needleLen > hayLen)
        return nullptr;
#if defined(__GLIBC__)
    return static_cast<const char*>(::memmem(hay, size_t(hayLen), needle, size_t(needleLen)));
#else
    const char* end = hay + hayLen;
    const char* it = std::search(hay, end,
                                 std::boyer_moore_horspool_searcher(needle, needle + needleLen));
    return it == end ? nullptr : it;
#endif
}

// Decides whether candidates start on a character boundary. Every byte below 0x80 is either a
// one-byte character or the second byte of a pair, so the position after it is always a
// boundary; from there the run of bytes of 0x80 or more before a candidate pairs up, and the
// candidate is a boundary when that run has even length. `m_sync`, a boundary already known,
// keeps the walk back short when candidates lie in a long run of two-byte characters.
class BoundaryCheck {
public:
    BoundaryCheck(const char* data, qsizetype knownBoundary) : m_data(data), m_sync(knownBoundary) {}

    bool at(qsizetype pos)
    {
        qsizetype start = pos;
        while (start > m_sync && byteAt(m_data, start - 1) >= 0x80)
            --start;
        const bool boundary = ((pos - start) & 1) == 0;
        m_sync = boundary ? pos : pos + 1;
        return boundary;
    }

private:
    const char* m_data;
    qsizetype m_sync;
};

} // namespace

GbkLiteralSearcher::GbkLiteralSearcher(const QByteArray& literal, bool ignoreCase)
    : m_literal(literal), m_ignoreCase(ignoreCase)
{
    if (m_ignoreCase) {
        m_folded = foldedLiteral(literal, &m_foldable);
    }
    qsizetype at = 0;
    while (at < m_literal.size())
        at += byteAt(m_literal.constData(), at) >= 0x80 ? 2 : 1;
    m_endsOnBoundary = at == m_literal.size();
}

qsizetype GbkLiteralSearcher::indexIn(const char* data, qsizetype size, qsizetype from) const
{
    return search(data, size, from, true, false);
}

qsizetype GbkLiteralSearcher::indexInText(const char* data, qsizetype length, qsizetype from,
                                          bool fromIsBoundary) const
{
    return search(data, length, from, false, fromIsBoundary);
}

qsizetype GbkLiteralSearcher::textLength(const char* data, qsizetype size)
{
    const void* zero = data && size > 0 ? std::memchr(data, 0, size_t(size)) : nullptr;
    return zero ? static_cast<const char*>(zero) - data : std::max<qsizetype>(size, 0);
}

qsizetype GbkLiteralSearcher::search(const char* data, qsizetype size, qsizetype from,
                                     bool cutAtZero, bool fromIsBoundary) const
{
    const qsizetype len = m_literal.size();
    if (len == 0 || !data || from < 0 || from >= size || m_literal.contains('\0'))
        return -1;
    BoundaryCheck boundary(data, fromIsBoundary ? from : 0);
    // The text ends at its first zero byte; it is looked for only as far as a match needs.
    qsizetype zeroScanned = 0;
    const auto endsBeforeZero = [&](qsizetype end) {
        if (cutAtZero && end > zeroScanned) {
            if (std::memchr(data + zeroScanned, 0, size_t(end - zeroScanned)))
                return false;
            zeroScanned = end;
        }
        return true;
    };

    if (!m_ignoreCase) {
        qsizetype pos = from;
        while (pos + len <= size) {
            const char* hit = findBytes(data + pos, size - pos, m_literal.constData(), len);
            if (!hit)
                return -1;
            const qsizetype at = hit - data;
            if (boundary.at(at))
                return endsBeforeZero(at + len) ? at : -1;
            pos = at + 1;
        }
        return -1;
    }

    // Without case: scan for a byte of the literal that compares exactly (the last one, as the
    // first bytes of words are the commonest); when the literal is all letters, for its least
    // common letter in both cases, the two scans taking turns. Then compare the rest.
    const char* literal = m_literal.constData();
    const char* folded = m_folded.constData();
    const char* foldable = m_foldable.constData();
    const auto matchesAt = [&](qsizetype at) {
        for (qsizetype i = 0; i < len; ++i) {
            const char c = data[at + i];
            if (foldable[i] ? lowerAscii(c) != folded[i] : c != literal[i])
                return false;
        }
        return true;
    };
    qsizetype anchor = len - 1;
    while (anchor >= 0 && foldable[anchor])
        --anchor;
    if (anchor < 0) {
        // Letters by how often they start or fill script words, rarest first.
        static const char rarity[] = "qjzxkvbwyfgpmhdulcnsroaite";
        qsizetype best = 0;
        for (qsizetype i = 1; i < len; ++i) {
            if (std::strchr(rarity, folded[i]) < std::strchr(rarity, folded[best]))
                best = i;
        }
        anchor = best;
    }
    const char want = foldable[anchor] ? folded[anchor] : literal[anchor];
    const char other = foldable[anchor] ? char(want - 'a' + 'A') : want;
    // The next place of each case of the anchor byte at or after a position; -2 before the
    // first look, -1 when there is none.
    qsizetype nextWant = -2, nextOther = -2;
    const auto nextOf = [&](char c, qsizetype& cached, qsizetype start) {
        if (cached != -1 && cached < start) {
            const qsizetype span = size - len + 1 + anchor - start;
            const void* hit = span > 0 ? std::memchr(data + start, c, size_t(span)) : nullptr;
            cached = hit ? static_cast<const char*>(hit) - data : -1;
        }
        return cached;
    };
    qsizetype at = from;
    while (at + len <= size) {
        const qsizetype start = at + anchor;
        const qsizetype w = nextOf(want, nextWant, start);
        const qsizetype o = other == want ? -1 : nextOf(other, nextOther, start);
        if (w < 0 && o < 0)
            return -1;
        at = (w < 0 ? o : o < 0 ? w : std::min(w, o)) - anchor;
        if (matchesAt(at) && boundary.at(at))
            return endsBeforeZero(at + len) ? at : -1;
        ++at;
    }
    return -1;
}

} // namespace filework
