#include "editor/hintindex.h"

#include "common/gbktext.h"
#include "common/pinyin.h"

#include <QFile>

#include <cstring>

namespace {

// A character as the mixed texts compare it: its half-width form, one number per character.
// One-byte characters (and a lead byte cut off at the end) are their byte, below 0x100; two-byte
// characters are lead * 256 + trail, at least 0x8000. No two characters share a code.
uint16_t charCode(const char* text, qsizetype length)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (length == 1)
        return lead;
    const auto trail = static_cast<unsigned char>(text[1]);
    if (const char ascii = pinyin::HalfWidthAscii(lead, trail))
        return static_cast<unsigned char>(ascii);
    return uint16_t((lead << 8) | trail);
}

// Walks the characters of `text`, calling f(pointer, length) for each.
template <typename F>
void forEachChar(const QByteArray& text, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = gbktext::charLength(text, i);
        f(text.constData() + i, len);
        i += len;
    }
}

int16_t firstByteOf(const char* data, std::size_t size)
{
    return size ? int16_t(static_cast<unsigned char>(data[0])) : int16_t(-1);
}

} // namespace

// One character of the query, with the texts it stands for in the mixed initials and the mixed
// full pinyin: its pinyin when the word has the same character at the same place, itself
// (half-width) otherwise.
struct HintIndex::QueryChar {
    uint16_t code = 0;
    uint8_t sameLengthInitials = 0, sameLengthFull = 0, otherLength = 0;
    char sameInitials[1] = {};
    char sameFull[8] = {};
    char other[2] = {};
};

int HintIndex::Add(const QByteArray& word, int kind)
{
    const QByteArray lower = gbktext::AsciiLower(word);
    const QByteArray initials = pinyin::PinyinInitials(lower);
    const QByteArray full = pinyin::PinyinFull(lower);

    Prepared p{};
    p.bytes = uint32_t(m_bytes.size());
    p.wordLength = uint32_t(lower.size());
    p.initialsLength = uint32_t(initials.size());
    p.fullLength = uint32_t(full.size());
    m_bytes.insert(m_bytes.end(), lower.cbegin(), lower.cend());
    m_bytes.insert(m_bytes.end(), initials.cbegin(), initials.cend());
    m_bytes.insert(m_bytes.end(), full.cbegin(), full.cend());

    p.codes = uint32_t(m_codes.size());
    forEachChar(lower, [this](const char* ch, qsizetype len) { m_codes.push_back(charCode(ch, len)); });
    p.charCount = uint32_t(m_codes.size() - p.codes);

    Head h{};
    h.firstChar = p.charCount ? int32_t(m_codes[p.codes]) : -1;
    h.firstByte = firstByteOf(lower.constData(), std::size_t(lower.size()));
    h.firstInitial = firstByteOf(initials.constData(), std::size_t(initials.size()));
    h.firstFull = firstByteOf(full.constData(), std::size_t(full.size()));

    m_prepared.push_back(p);
    m_heads.push_back(h);
    m_wordRefs.push_back(Word{uint32_t(m_words.size()), uint32_t(word.size()), int32_t(kind)});
    m_words.insert(m_words.end(), word.cbegin(), word.cend());
    return size();
}

int HintIndex::size() const
{
    return int(m_wordRefs.size());
}

HintEntry HintIndex::entryAt(std::size_t entry) const
{
    const Word& w = m_wordRefs[entry];
    return HintEntry{QByteArray(m_words.data() + w.offset, qsizetype(w.length)), int(w.kind)};
}

QList<HintEntry> HintIndex::Search(const QByteArray& query) const
{
    QList<HintEntry> results;
    if (query.isEmpty()) {
        // Every word begins with the empty text.
        results.reserve(qsizetype(m_wordRefs.size()));
        for (std::size_t i = 0; i < m_wordRefs.size(); ++i)
            results.append(entryAt(i));
        return results;
    }

    const QByteArray lower = gbktext::AsciiLower(query);
    std::vector<QueryChar> chars;
    chars.reserve(std::size_t(lower.size()));
    forEachChar(lower, [&chars](const char* ch, qsizetype len) {
        QueryChar qc;
        qc.code = charCode(ch, len);
        const QByteArray half = pinyin::HalfWidth(ch, len);
        qc.otherLength = uint8_t(half.size());
        std::memcpy(qc.other, half.constData(), std::size_t(half.size()));
        const QByteArray initials = pinyin::PinyinInitials(half);
        const QByteArray full = pinyin::PinyinFull(half);
        qc.sameLengthInitials = uint8_t(initials.size());
        std::memcpy(qc.sameInitials, initials.constData(), std::size_t(initials.size()));
        qc.sameLengthFull = uint8_t(full.size());
        std::memcpy(qc.sameFull, full.constData(), std::size_t(full.size()));
        chars.push_back(qc);
    });

    // The first character decides for almost every entry; these are the bytes an entry's texts
    // must begin with to have any chance (-1: the piece is empty and anything may follow).
    const QueryChar& q0 = chars.front();
    const int16_t firstByte = int16_t(static_cast<unsigned char>(lower[0]));
    const int16_t otherFirst = int16_t(static_cast<unsigned char>(q0.other[0]));
    const int16_t sameInitial = q0.sameLengthInitials
        ? int16_t(static_cast<unsigned char>(q0.sameInitials[0])) : int16_t(-1);
    const int16_t sameFull = q0.sameLengthFull
        ? int16_t(static_cast<unsigned char>(q0.sameFull[0])) : int16_t(-1);

    const std::size_t count = m_heads.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Head& h = m_heads[i];
        bool possible = h.firstByte == firstByte;
        if (!possible) {
            if (h.firstChar == q0.code)
                possible = sameInitial < 0 || sameInitial == h.firstInitial
                           || sameFull < 0 || sameFull == h.firstFull;
            else
                possible = otherFirst == h.firstInitial || otherFirst == h.firstFull;
        }
        if (possible && matches(i, lower, chars))
            results.append(entryAt(i));
    }
    return results;
}

bool HintIndex::matches(std::size_t entry, const QByteArray& query,
                        const std::vector<QueryChar>& chars) const
{
    const Prepared& p = m_prepared[entry];
    const char* word = m_bytes.data() + p.bytes;
    if (p.wordLength >= std::size_t(query.size())
        && std::memcmp(word, query.constData(), std::size_t(query.size())) == 0)
        return true;

    const uint16_t* codes = m_codes.data() + p.codes;
    // Compares the mixed text of the query (built piece by piece, never stored) with the start
    // of `target`.
    auto mixedIsPrefix = [&](const char* target, std::size_t targetLength, bool initials) {
        std::size_t pos = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const QueryChar& qc = chars[i];
            const bool same = i < p.charCount && codes[i] == qc.code;
            const char* piece = same ? (initials ? qc.sameInitials : qc.sameFull) : qc.other;
            const std::size_t length = same ? (initials ? qc.sameLengthInitials : qc.sameLengthFull)
                                            : qc.otherLength;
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

// The counts after the header: entries, then the sizes of the byte and code arrays and of
// the words, then a check of the layout (sizes of the records and byte order).
struct PreparedCounts {
    uint64_t entries;
    uint64_t bytes;
    uint64_t codes;
    uint64_t words;
    uint32_t layout;
    uint32_t reserved;
};

template <typename T>
void appendArray(QByteArray& out, const std::vector<T>& v)
{
    out.append(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * sizeof(T)));
}

// Where a prepared index is read from: bytes in memory, or a file read straight into the
// index's arrays (no copy of the whole file in between).
struct MemorySource {
    const QByteArray& bytes;
    qsizetype pos = 0;
    uint64_t remaining() const { return uint64_t(bytes.size() - pos); }
    bool read(void* into, uint64_t size)
    {
        if (size > remaining())
            return false;
        std::memcpy(into, bytes.constData() + pos, std::size_t(size));
        pos += qsizetype(size);
        return true;
    }
};

struct FileSource {
    QFile& file;
    uint64_t remaining() const { return uint64_t(file.size() - file.pos()); }
    bool read(void* into, uint64_t size)
    {
        return size <= remaining() && file.read(static_cast<char*>(into), qint64(size)) == qint64(size);
    }
};

template <typename T, typename Source>
bool takeArray(Source& in, uint64_t count, std::vector<T>& v)
{
    if (count > in.remaining() / sizeof(T))
        return false;
    v.resize(std::size_t(count));
    return in.read(v.data(), count * sizeof(T));
}

} // namespace

// The records' sizes under a known byte, read in the machine's byte order: a file made where
// the records are laid out otherwise (or the bytes ordered otherwise) is turned away.
uint32_t HintIndex::layoutCheck()
{
    return uint32_t(sizeof(Head) | (sizeof(Prepared) << 8) | (sizeof(Word) << 16) | (0x4Bu << 24));
}

QByteArray HintIndex::ToPrepared() const
{
    QByteArray out(kPreparedMagic, sizeof kPreparedMagic);
    const PreparedCounts counts{m_heads.size(), m_bytes.size(), m_codes.size(), m_words.size(),
                                layoutCheck(), 0};
    out.append(reinterpret_cast<const char*>(&counts), sizeof counts);
    appendArray(out, m_heads);
    appendArray(out, m_prepared);
    appendArray(out, m_bytes);
    appendArray(out, m_codes);
    appendArray(out, m_wordRefs);
    appendArray(out, m_words);
    return out;
}

bool HintIndex::IsPrepared(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray::fromRawData(kPreparedMagic, sizeof kPreparedMagic));
}

bool HintIndex::FromPrepared(const QByteArray& bytes, HintIndex* into, QString* error)
{
    MemorySource source{bytes};
    return readPrepared(source, into, error);
}

bool HintIndex::ReadPreparedFile(const QString& path, HintIndex* into, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    FileSource source{file};
    return readPrepared(source, into, error);
}

template <typename Source>
bool HintIndex::readPrepared(Source& source, HintIndex* into, QString* error)
{
    const auto refuse = [error](const char* why) {
        if (error)
            *error = QString::fromUtf8(why);
        return false;
    };
    char magic[sizeof kPreparedMagic];
    if (!source.read(magic, sizeof magic) || std::memcmp(magic, kPreparedMagic, sizeof magic) != 0)
        return refuse("not a prepared hint index");
    PreparedCounts counts;
    if (!source.read(&counts, sizeof counts))
        return refuse("the prepared hint index is cut short");
    if (counts.layout != layoutCheck())
        return refuse("the prepared hint index was made on another kind of machine");
    HintIndex index;
    if (!takeArray(source, counts.entries, index.m_heads)
        || !takeArray(source, counts.entries, index.m_prepared)
        || !takeArray(source, counts.bytes, index.m_bytes)
        || !takeArray(source, counts.codes, index.m_codes)
        || !takeArray(source, counts.entries, index.m_wordRefs)
        || !takeArray(source, counts.words, index.m_words))
        return refuse("the prepared hint index is cut short");
    if (source.remaining() != 0)
        return refuse("the prepared hint index has bytes after its end");
    // Every place an entry points to must lie inside its array, so a damaged file can give
    // wrong words but never a read outside the index.
    for (std::size_t i = 0; i < index.m_prepared.size(); ++i) {
        const Prepared& p = index.m_prepared[i];
        const Word& w = index.m_wordRefs[i];
        const uint64_t textEnd = uint64_t(p.bytes) + p.wordLength + p.initialsLength + p.fullLength;
        if (textEnd > index.m_bytes.size() || uint64_t(p.codes) + p.charCount > index.m_codes.size()
            || uint64_t(w.offset) + w.length > index.m_words.size())
            return refuse("the prepared hint index is damaged");
    }
    *into = std::move(index);
    return true;
}
