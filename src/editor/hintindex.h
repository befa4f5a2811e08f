// HintIndex: the autocomplete candidates, append-only, searched by prefix, pinyin initials
// and full pinyin on every typed character. Words are GBK.
//
// Every entry's lower-cased word, pinyin initials, full pinyin and half-width characters are
// worked out once, when it is added; a search then only compares bytes, entry by entry, so a
// keystroke costs a scan of prepared data however long the index grows.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

struct HintEntry {
    QByteArray word; // GBK, as stored
    int kind = 1;    // 1 action, 2 condition check, 3 system keyword
};

class HintIndex {
public:
    // Appends one entry; returns the number of entries after the addition.
    int Add(const QByteArray& word, int kind);
    // The matching entries, in index order (GBK query; ASCII case ignored).
    QList<HintEntry> Search(const QByteArray& query) const;
    int size() const;

    // The prepared form, to be stored and read back without working anything out again: a
    // header (kPreparedMagic), the counts, then the prepared arrays as they lie in memory.
    QByteArray ToPrepared() const;
    // True when `bytes` begins with the prepared form's header.
    static bool IsPrepared(const QByteArray& bytes);
    // Reads a prepared form back; false (and `into` untouched) when it is not one, comes from
    // another kind of machine or is cut short or damaged, with `error` saying which.
    static bool FromPrepared(const QByteArray& bytes, HintIndex* into, QString* error = nullptr);
    // The same from a file, read straight into the index.
    static bool ReadPreparedFile(const QString& path, HintIndex* into, QString* error = nullptr);
    static constexpr char kPreparedMagic[8] = {'K', 'V', 'H', 'I', 'N', 'T', '\x01', '\n'};

private:
    // What a search looks at first: enough to turn most entries away without touching the
    // rest of their data. -1 stands for "no such byte or character".
    struct Head {
        int32_t firstChar;    // half-width code of the first character
        int16_t firstByte;    // of the lower-cased word
        int16_t firstInitial; // of the initials
        int16_t firstFull;    // of the full pinyin
    };
    // Where an entry's prepared texts lie: the lower-cased word, its initials and its full
    // pinyin one after another in m_bytes, and its half-width character codes in m_codes.
    struct Prepared {
        uint32_t bytes;
        uint32_t wordLength;
        uint32_t initialsLength;
        uint32_t fullLength;
        uint32_t codes;
        uint32_t charCount;
    };
    struct QueryChar;

    bool matches(std::size_t entry, const QByteArray& query,
                 const std::vector<QueryChar>& chars) const;

    // Each entry's word as added (GBK) and its kind; the words lie one after another in
    // m_words.
    struct Word {
        uint32_t offset;
        uint32_t length;
        int32_t kind;
    };
    HintEntry entryAt(std::size_t entry) const;
    static uint32_t layoutCheck();
    template <typename Source>
    static bool readPrepared(Source& source, HintIndex* into, QString* error);

    std::vector<Word> m_wordRefs;
    std::vector<char> m_words;
    std::vector<Head> m_heads;
    std::vector<Prepared> m_prepared;
    std::vector<char> m_bytes;
    std::vector<uint16_t> m_codes;
};
