// The hint search on plain bytes: the autocomplete candidates, searched by prefix, pinyin
// initials and full pinyin on every typed character. Words are GBK.
//
// Every entry's lower-cased word, pinyin initials, full pinyin and half-width characters are
// worked out once, when it is added; a search then only compares bytes, entry by entry, so a
// keystroke costs a scan of prepared data however long the index grows. The prepared arrays can
// be stored as they lie in memory and searched again straight from the stored bytes (a mapped
// file) without working anything out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hintsearch {

// What a search looks at first: enough to turn most entries away without touching the rest of
// their data. -1 stands for "no such byte or character".
struct Head {
    int32_t firstChar;    // half-width code of the first character
    int16_t firstByte;    // of the lower-cased word
    int16_t firstInitial; // of the initials
    int16_t firstFull;    // of the full pinyin
    int16_t reserved;     // zero: no padding of unknown value goes into a stored index
};

// Where an entry's prepared texts lie: the lower-cased word, its initials and its full pinyin
// one after another in the bytes, and its half-width character codes in the codes.
struct Prepared {
    uint32_t bytes;
    uint32_t wordLength;
    uint32_t initialsLength;
    uint32_t fullLength;
    uint32_t codes;
    uint32_t charCount;
};

// An entry's word as added (GBK), in the word bytes, and its kind.
struct Word {
    uint32_t offset;
    uint32_t length;
    int32_t kind;
};

// The prepared arrays of an index, wherever they lie: heads, prepared and words have `entries`
// records each.
struct Arrays {
    std::size_t entries = 0;
    const Head* heads = nullptr;
    const Prepared* prepared = nullptr;
    const Word* words = nullptr;
    const char* bytes = nullptr;
    std::size_t byteCount = 0;
    const uint16_t* codes = nullptr;
    std::size_t codeCount = 0;
    const char* wordBytes = nullptr;
    std::size_t wordByteCount = 0;

    std::string_view word(std::size_t entry) const
    {
        return {wordBytes + words[entry].offset, words[entry].length};
    }
    int kind(std::size_t entry) const { return words[entry].kind; }
};

// A character as the mixed texts compare it: its half-width form, one number per character.
// One-byte characters (and a lead byte cut off at the end) are their byte, below 0x100; two-byte
// characters are lead * 256 + trail, at least 0x8000. No two characters share a code.
uint16_t CharCode(const char* text, std::size_t length);

// The first letter of each two-byte character's reading (nothing for an empty reading) and each
// one-byte character as it is, with ASCII letters lower-cased; appended to `out`.
void AppendInitials(const char* text, std::size_t size, std::string& out);
// Each character in its half-width form: a two-byte character gives its whole reading, a
// one-byte character itself. Letter case is kept. Appended to `out`.
void AppendFull(const char* text, std::size_t size, std::string& out);

// An index being built: entries are appended, never removed.
class Index {
public:
    // Appends one entry; returns the number of entries after the addition.
    std::size_t Add(std::string_view word, int32_t kind);
    std::size_t size() const { return m_words.size(); }
    Arrays arrays() const;
    // Replaces the entries by those of `arrays` (a prepared form read back).
    void Assign(const Arrays& arrays);

private:
    std::vector<Head> m_heads;
    std::vector<Prepared> m_prepared;
    std::vector<Word> m_words;
    std::vector<char> m_bytes;
    std::vector<uint16_t> m_codes;
    std::vector<char> m_wordBytes;
};

// A query, worked out once for a search: one record per character, with the texts it stands
// for in the mixed initials and the mixed full pinyin (its pinyin when the entry has the same
// character at the same place, itself in half-width form otherwise).
class Query {
public:
    explicit Query(std::string_view gbk);
    bool empty() const { return m_lower.empty(); }

    struct Char {
        uint16_t code = 0;
        uint8_t sameLengthInitials = 0, sameLengthFull = 0, otherLength = 0;
        char sameInitials[1] = {};
        char sameFull[8] = {};
        char other[2] = {};
    };

    // Whether entry `entry` of `a` matches: its lower-cased word, its mixed initials or its mixed
    // full pinyin begins with the query.
    bool Matches(const Arrays& a, std::size_t entry) const;
    // A cheap first look at the entry's head: false means it cannot match.
    bool MayMatch(const Head& h) const
    {
        if (h.firstByte == m_firstByte)
            return true;
        if (h.firstChar == m_chars.front().code)
            return m_sameInitial < 0 || m_sameInitial == h.firstInitial || m_sameFull < 0
                || m_sameFull == h.firstFull;
        return m_otherFirst == h.firstInitial || m_otherFirst == h.firstFull;
    }

private:
    std::string m_lower;
    std::vector<Char> m_chars;
    // The bytes an entry's texts must begin with to have any chance (-1: the piece is empty and
    // anything may follow).
    int16_t m_firstByte = -1, m_otherFirst = -1, m_sameInitial = -1, m_sameFull = -1;
};

// Calls f(entry) for every entry of `a` that matches `query`, in index order. Every word begins
// with the empty query.
template <typename F>
void ForEachMatch(const Arrays& a, const Query& query, F&& f)
{
    if (query.empty()) {
        for (std::size_t i = 0; i < a.entries; ++i)
            f(i);
        return;
    }
    for (std::size_t i = 0; i < a.entries; ++i) {
        if (query.MayMatch(a.heads[i]) && query.Matches(a, i))
            f(i);
    }
}

// The prepared form: a header (kMagic), the counts and a check of the records' layout, then the
// arrays as they lie in memory, each padded to a multiple of 8 bytes, so that read back (or
// mapped) at an address that is a multiple of 8 every record is where its type wants it.
inline constexpr char kMagic[8] = {'K', 'V', 'H', 'I', 'N', 'T', '\x02', '\n'};
constexpr std::size_t kAlignment = 8;

std::size_t PreparedSize(const Arrays& a);
// Writes the PreparedSize(a) bytes of the prepared form to `out`.
void WritePrepared(const Arrays& a, char* out);
// True when `data` begins with the header of a prepared form of any format version.
bool IsPrepared(const char* data, std::size_t size);
// Reads a prepared form in place: `a` points into `data`, which must lie at an address that is a
// multiple of kAlignment and outlive `a`. Returns nullptr when it is a whole prepared form, and
// otherwise why not (not one, another format version, made on another kind of machine, cut
// short, damaged), leaving `a` untouched. Every place an entry points to is checked to lie inside
// its array, so a damaged file can give wrong words but never a read outside it.
const char* ParsePrepared(const char* data, std::size_t size, Arrays* a);

} // namespace hintsearch
