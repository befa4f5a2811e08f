/*
 * Builds a prefix search over GBK words and stores it as one flat image. Index::Add lowers ASCII
 * in each word and keeps, back to back, the lowered word, its pinyin initials and its full
 * readings. It also keeps one code per character and the original word with its kind, and arrays()
 * hands all of this out as pointers and counts. Query prepares a search text character by
 * character, so Matches can test an entry as a plain prefix or as a mix of characters and
 * readings. WritePrepared lays the arrays out after a magic-and-counts header. ParsePrepared
 * checks such an image and points an Arrays into it, which Assign can copy into an Index.
 */
#include "common/core/hintsearch.h"

#include "common/core/gbkchars.h"
#include "common/core/pinyinreadings.h"

#include <cstring>

namespace hintsearch {

namespace {

// -1 stands for an empty text, so it never equals a byte value 0..255.
int16_t firstByteOf(const char* data, std::size_t size)
{
    return size ? int16_t(static_cast<unsigned char>(data[0])) : int16_t(-1);
}

// Walks the characters of `text`, calling f(pointer, length) for each.
template <typename F>
void forEachChar(const char* text, std::size_t size, F f)
{
    // A high byte that is the text's last byte counts as a one-byte character, so the loop never
    // reads past size.
    for (std::size_t i = 0; i < size;) {
        const std::size_t len = gbkchars::CharLength(text, size, i);
        f(text + i, len);
        i += len;
    }
}

} // namespace

// When pinyin::HalfWidthAscii gives a nonzero byte, that byte is the code, so the full-width form
// and its ASCII byte compare equal. Any other two-byte character packs as lead << 8 | trail, which
// is at least 0x8000 because its lead is 0x80 or more.
uint16_t CharCode(const char* text, std::size_t length)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (length == 1)
        return lead;
    const auto trail = static_cast<unsigned char>(text[1]);
    if (const char ascii = pinyin::HalfWidthAscii(lead, trail))
        return static_cast<unsigned char>(ascii);
    return uint16_t((lead << 8) | trail);
}

// Each ASCII byte is lowered, and each two-byte character adds the first letter of its reading. A
// character without a reading adds nothing, so the result can be shorter than the character count.
void AppendInitials(const char* text, std::size_t size, std::string& out)
{
    forEachChar(text, size, [&out](const char* ch, std::size_t len) {
        const auto first = static_cast<unsigned char>(ch[0]);
        if (first < 0x80) {
            out += gbkchars::AsciiLower(ch[0]);
        } else if (len == 2) {
            const std::string_view r = pinyin::Reading(first, static_cast<unsigned char>(ch[1]));
            if (!r.empty())
                out += r.front();
        }
        // A lead byte cut off at the end is a two-byte character without a reading.
    });
}

// ASCII bytes go in unlowered, so callers pass text that is already lowered. A full-width form
// becomes its ASCII byte, any other two-byte character adds its whole reading, and a lone high
// byte at the end adds nothing.
void AppendFull(const char* text, std::size_t size, std::string& out)
{
    forEachChar(text, size, [&out](const char* ch, std::size_t len) {
        const auto first = static_cast<unsigned char>(ch[0]);
        if (len == 2) {
            const auto trail = static_cast<unsigned char>(ch[1]);
            if (const char ascii = pinyin::HalfWidthAscii(first, trail))
                out += ascii;
            else
                out += pinyin::Reading(first, trail);
        } else if (first < 0x80) {
            out += ch[0];
        }
    });
}

std::size_t Index::Add(std::string_view word, int32_t kind)
{
    // Lowering first makes the stored texts and codes free of ASCII case, like the query, which
    // lowers itself the same way.
    std::string lower(word);
    gbkchars::AsciiLowerInPlace(lower.data(), lower.size());
    std::string initials, full;
    AppendInitials(lower.data(), lower.size(), initials);
    AppendFull(lower.data(), lower.size(), full);

    Prepared p{};
    p.bytes = uint32_t(m_bytes.size());
    p.wordLength = uint32_t(lower.size());
    p.initialsLength = uint32_t(initials.size());
    p.fullLength = uint32_t(full.size());
    // The order lowered word, initials, full is the one Matches relies on: it finds each text from
    // p.bytes and the lengths before it.
    m_bytes.insert(m_bytes.end(), lower.cbegin(), lower.cend());
    m_bytes.insert(m_bytes.end(), initials.cbegin(), initials.cend());
    m_bytes.insert(m_bytes.end(), full.cbegin(), full.cend());

    p.codes = uint32_t(m_codes.size());
    // One code per character, in the order Query builds its own, so Matches compares them by
    // index.
    forEachChar(lower.data(), lower.size(),
                [this](const char* ch, std::size_t len) { m_codes.push_back(CharCode(ch, len)); });
    p.charCount = uint32_t(m_codes.size() - p.codes);

    Head h{};
    // -1 for an empty word; for example, a word starting with 'A' stores 'a' (0x61) here, since
    // the codes come from the lowered text.
    h.firstChar = p.charCount ? int32_t(m_codes[p.codes]) : -1;
    h.firstByte = firstByteOf(lower.data(), lower.size());
    h.firstInitial = firstByteOf(initials.data(), initials.size());
    h.firstFull = firstByteOf(full.data(), full.size());

    m_prepared.push_back(p);
    m_heads.push_back(h);
    // The original, unlowered word is kept apart from the search texts, together with `kind`.
    m_words.push_back(Word{uint32_t(m_wordBytes.size()), uint32_t(word.size()), kind});
    m_wordBytes.insert(m_wordBytes.end(), word.cbegin(), word.cend());
    return size();
}

// The pointers refer to the index's own storage, not copies; entries is the shared length of
// heads, prepared and words.
Arrays Index::arrays() const
{
    Arrays a;
    a.entries = m_words.size();
    a.heads = m_heads.data();
    a.prepared = m_prepared.data();
    a.words = m_words.data();
    a.bytes = m_bytes.data();
    a.byteCount = m_bytes.size();
    a.codes = m_codes.data();
    a.codeCount = m_codes.size();
    a.wordBytes = m_wordBytes.data();
    a.wordByteCount = m_wordBytes.size();
    return a;
}

// Copies each array out of `a`, for example one that ParsePrepared points into a file's bytes, so
// the index no longer depends on that buffer.
void Index::Assign(const Arrays& a)
{
    m_heads.assign(a.heads, a.heads + a.entries);
    m_prepared.assign(a.prepared, a.prepared + a.entries);
    m_words.assign(a.words, a.words + a.entries);
    m_bytes.assign(a.bytes, a.bytes + a.byteCount);
    m_codes.assign(a.codes, a.codes + a.codeCount);
    m_wordBytes.assign(a.wordBytes, a.wordBytes + a.wordByteCount);
}

// Each query character keeps its code, its half-width form in `other`, and the initials and full
// text of that form. An empty query keeps no characters and returns before the first-byte fields
// below are set.
Query::Query(std::string_view gbk) : m_lower(gbk)
{
    gbkchars::AsciiLowerInPlace(m_lower.data(), m_lower.size());
    forEachChar(m_lower.data(), m_lower.size(), [this](const char* ch, std::size_t len) {
        Char qc;
        qc.code = CharCode(ch, len);
        // The half-width form: the character itself unless it is a full-width ASCII form or the
        // ideographic space.
        const char ascii = len == 2 ? pinyin::HalfWidthAscii(static_cast<unsigned char>(ch[0]),
                                                             static_cast<unsigned char>(ch[1]))
                                    : '\0';
        qc.otherLength = ascii ? 1 : uint8_t(len);
        std::memcpy(qc.other, ascii ? &ascii : ch, qc.otherLength);
        std::string initials, full;
        AppendInitials(qc.other, qc.otherLength, initials);
        AppendFull(qc.other, qc.otherLength, full);
        qc.sameLengthInitials = uint8_t(initials.size());
        std::memcpy(qc.sameInitials, initials.data(), initials.size());
        qc.sameLengthFull = uint8_t(full.size());
        std::memcpy(qc.sameFull, full.data(), full.size());
        m_chars.push_back(qc);
    });
    if (m_chars.empty())
        return;
    // The first bytes each form of the query can start with; -1 where the first character has no
    // initials or full text.
    const Char& q0 = m_chars.front();
    m_firstByte = int16_t(static_cast<unsigned char>(m_lower[0]));
    m_otherFirst = int16_t(static_cast<unsigned char>(q0.other[0]));
    m_sameInitial = q0.sameLengthInitials ? int16_t(static_cast<unsigned char>(q0.sameInitials[0]))
                                          : int16_t(-1);
    m_sameFull = q0.sameLengthFull ? int16_t(static_cast<unsigned char>(q0.sameFull[0]))
                                   : int16_t(-1);
}

// Three tests are tried in order: the lowered query is a prefix of the lowered word, or the mixed
// text is a prefix of the initials, or of the full text. An empty query passes the first test for
// every entry.
bool Query::Matches(const Arrays& a, std::size_t entry) const
{
    const Prepared& p = a.prepared[entry];
    const char* word = a.bytes + p.bytes;
    if (p.wordLength >= m_lower.size() && std::memcmp(word, m_lower.data(), m_lower.size()) == 0)
        return true;

    const uint16_t* codes = a.codes + p.codes;
    // Compares the mixed text of the query (built piece by piece, never stored) with the start
    // of `target`.
    auto mixedIsPrefix = [&](const char* target, std::size_t targetLength, bool initials) {
        std::size_t pos = 0;
        for (std::size_t i = 0; i < m_chars.size(); ++i) {
            const Char& qc = m_chars[i];
            const bool same = i < p.charCount && codes[i] == qc.code;
            const char* piece = same ? (initials ? qc.sameInitials : qc.sameFull) : qc.other;
            const std::size_t length = same ? (initials ? qc.sameLengthInitials : qc.sameLengthFull)
                                            : qc.otherLength;
            // Fails as soon as a piece would run past the target, so a mixed text longer than the
            // entry's text never matches.
            if (pos + length > targetLength || std::memcmp(target + pos, piece, length) != 0)
                return false;
            pos += length;
        }
        return true;
    };
    const char* initials = word + p.wordLength;
    const char* full = initials + p.initialsLength;
    return mixedIsPrefix(initials, p.initialsLength, true)
        || mixedIsPrefix(full, p.fullLength, false);
}

namespace {

// The counts after the header: entries, then the sizes of the byte and code arrays and of the
// words, then a check of the layout (sizes of the records and byte order).
struct Counts {
    uint64_t entries;
    uint64_t bytes;
    uint64_t codes;
    uint64_t wordBytes;
    uint32_t layout;
    uint32_t reserved;
};
// The header is a multiple of kAlignment long, so the first array after it starts aligned whenever
// the image does.
constexpr std::size_t kHeaderSize = sizeof kMagic + sizeof(Counts);
static_assert(kHeaderSize % kAlignment == 0);

// The records' sizes under a known byte, read in the machine's byte order: a file made where
// the records are laid out otherwise (or the bytes ordered otherwise) is turned away.
constexpr uint32_t layoutCheck()
{
    // Each record size must fit in one byte. On a machine with the other byte order, the fixed top
    // byte is read at the bottom, so the check fails there as well.
    return uint32_t(sizeof(Head) | (sizeof(Prepared) << 8) | (sizeof(Word) << 16) | (0x4Bu << 24));
}

constexpr std::size_t padded(std::size_t size)
{
    // Rounds up to a multiple of kAlignment; with an alignment of 8, 13 becomes 16 and 16 stays
    // 16.
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

struct Writer {
    char* at;
    void put(const void* data, std::size_t size)
    {
        // memcpy is skipped for size zero, where data may be null from an empty array; the padding
        // is zeroed, so every byte of the image is set.
        if (size)
            std::memcpy(at, data, size);
        std::memset(at + size, 0, padded(size) - size);
        at += padded(size);
    }
};

// Takes `count` records of T off the front of what is left, when that many are there.
struct Reader {
    const char* at;
    std::size_t left;
    template <typename T>
    bool take(uint64_t count, const T** into)
    {
        // Comparing with left / sizeof(T) before multiplying keeps a huge count from a damaged
        // file from overflowing count * sizeof(T). The padded size is checked again because
        // rounding up can pass left. The pointer is aligned because data was checked aligned and
        // every earlier array is padded.
        if (count > left / sizeof(T))
            return false;
        const std::size_t size = padded(std::size_t(count) * sizeof(T));
        if (size > left)
            return false;
        *into = reinterpret_cast<const T*>(at);
        at += size;
        left -= size;
        return true;
    }
};

} // namespace

// The same padded pieces, in the same order, that WritePrepared writes, so `out` there needs at
// least this many bytes.
std::size_t PreparedSize(const Arrays& a)
{
    return kHeaderSize + padded(a.entries * sizeof(Head)) + padded(a.entries * sizeof(Prepared))
         + padded(a.byteCount) + padded(a.codeCount * sizeof(uint16_t))
         + padded(a.entries * sizeof(Word)) + padded(a.wordByteCount);
}

// The arrays go out in the order ParsePrepared takes them, and one order cannot change without the
// other.
void WritePrepared(const Arrays& a, char* out)
{
    std::memcpy(out, kMagic, sizeof kMagic);
    const Counts counts{a.entries, a.byteCount, a.codeCount, a.wordByteCount, layoutCheck(), 0};
    std::memcpy(out + sizeof kMagic, &counts, sizeof counts);
    Writer w{out + kHeaderSize};
    w.put(a.heads, a.entries * sizeof(Head));
    w.put(a.prepared, a.entries * sizeof(Prepared));
    w.put(a.bytes, a.byteCount);
    w.put(a.codes, a.codeCount * sizeof(uint16_t));
    w.put(a.words, a.entries * sizeof(Word));
    w.put(a.wordBytes, a.wordByteCount);
}

// Byte 6 is left out, so an image of another format version is still recognised and ParsePrepared
// can say so.
bool IsPrepared(const char* data, std::size_t size)
{
    return size >= sizeof kMagic && std::memcmp(data, kMagic, 6) == 0 && data[7] == kMagic[7];
}

// Returns nullptr on success and a message otherwise, and writes `*a` only on success. The arrays
// point into `data` without copying, so `data` must outlive their use.
const char* ParsePrepared(const char* data, std::size_t size, Arrays* a)
{
    if (!IsPrepared(data, size))
        return "not a prepared hint index";
    if (data[6] != kMagic[6])
        return "the prepared hint index is of another format version: build it again";
    // Records are read in place through typed pointers, which needs the image to start on a
    // kAlignment boundary.
    if (reinterpret_cast<std::uintptr_t>(data) % kAlignment != 0)
        return "the prepared hint index does not lie at an aligned address";
    if (size < kHeaderSize)
        return "the prepared hint index is cut short";
    Counts counts;
    std::memcpy(&counts, data + sizeof kMagic, sizeof counts);
    if (counts.layout != layoutCheck())
        return "the prepared hint index was made on another kind of machine";
    Arrays r;
    Reader in{data + kHeaderSize, size - kHeaderSize};
    if (!in.take(counts.entries, &r.heads) || !in.take(counts.entries, &r.prepared)
        || !in.take(counts.bytes, &r.bytes) || !in.take(counts.codes, &r.codes)
        || !in.take(counts.entries, &r.words) || !in.take(counts.wordBytes, &r.wordBytes))
        return "the prepared hint index is cut short";
    // WritePrepared writes exactly the padded arrays, so any extra byte means the image is not one
    // of its own.
    if (in.left != 0)
        return "the prepared hint index has bytes after its end";
    // These casts cannot truncate: each count passed take, so its array fits within `size`.
    r.entries = std::size_t(counts.entries);
    r.byteCount = std::size_t(counts.bytes);
    r.codeCount = std::size_t(counts.codes);
    r.wordByteCount = std::size_t(counts.wordBytes);
    // The sums are 64-bit, so a damaged 32-bit offset plus its length cannot wrap past the array
    // size.
    for (std::size_t i = 0; i < r.entries; ++i) {
        const Prepared& p = r.prepared[i];
        const Word& w = r.words[i];
        const uint64_t textEnd = uint64_t(p.bytes) + p.wordLength + p.initialsLength + p.fullLength;
        if (textEnd > r.byteCount || uint64_t(p.codes) + p.charCount > r.codeCount
            || uint64_t(w.offset) + w.length > r.wordByteCount)
            return "the prepared hint index is damaged";
    }
    *a = r;
    return nullptr;
}

} // namespace hintsearch
