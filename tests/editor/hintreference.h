// The hint search done the slow, literal way, to hold the real HintIndex to: every query
// lower-cases each entry's word and works out its initials, its full pinyin and the mixed
// texts afresh, character by character, exactly in the order of the rules. Only the reading
// table is shared with the product; half-width forms come from the codec's Unicode view.
// Header-only, so the benchmark can compare against it too.
#pragma once

#include "common/gbk.h"
#include "common/pinyin.h"
#include "editor/hintindex.h"

#include <QByteArray>
#include <QHash>
#include <QList>

namespace hintref {

inline bool isLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The characters of a GBK text: a byte of 0x80 or more takes the byte after it along.
inline QList<QByteArray> characters(const QByteArray& text)
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (isLead(text[i]) && i + 1 < text.size()) ? 2 : 1;
        out.append(text.mid(i, len));
        i += len;
    }
    return out;
}

inline QByteArray lowerAscii(QByteArray text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLead(text[i])) {
            ++i;
            continue;
        }
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = char(text[i] + 32);
    }
    return text;
}

inline QByteArray halfWidth(const QByteArray& ch)
{
    if (ch.size() != 2)
        return ch;
    // Decoding goes through the codec for each character; remembering the answers keeps the
    // reference usable on thousands of queries without changing what it computes.
    static QHash<QByteArray, QByteArray> known;
    if (const auto it = known.constFind(ch); it != known.cend())
        return it.value();
    QByteArray half = ch;
    const QString s = gbk::decode(ch);
    if (s.size() == 1) {
        const char16_t u = s.at(0).unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            half = QByteArray(1, char(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            half = QByteArray(1, ' ');
    }
    known.insert(ch, half);
    return half;
}

inline QByteArray readingOf(const QByteArray& ch)
{
    if (ch.size() != 2)
        return QByteArray();
    const std::string_view r = pinyin::Reading(static_cast<unsigned char>(ch[0]),
                                               static_cast<unsigned char>(ch[1]));
    return QByteArray(r.data(), qsizetype(r.size()));
}

inline QByteArray initials(const QByteArray& text)
{
    QByteArray out;
    for (const QByteArray& ch : characters(text)) {
        if (isLead(ch[0]))
            out += readingOf(ch).left(1);
        else
            out += ch;
    }
    return lowerAscii(out);
}

inline QByteArray full(const QByteArray& text)
{
    QByteArray out;
    for (const QByteArray& raw : characters(text)) {
        const QByteArray ch = halfWidth(raw);
        out += isLead(ch[0]) ? readingOf(ch) : ch;
    }
    return out;
}

// For i from 1 to the character count of the query: a = the word's i-th character, b = the
// query's, both half-width (a is empty past the word's end); a == b gives derive(b), else b.
inline QByteArray mix(const QByteArray& word, const QByteArray& query,
                      QByteArray (*derive)(const QByteArray&))
{
    QByteArray out;
    const QList<QByteArray> w = characters(word);
    const QList<QByteArray> q = characters(query);
    for (qsizetype i = 1; i <= q.size(); ++i) {
        const QByteArray a = i <= w.size() ? halfWidth(w[i - 1]) : QByteArray();
        const QByteArray b = halfWidth(q[i - 1]);
        out += (a == b) ? derive(b) : b;
    }
    return out;
}

inline QByteArray mixInitials(const QByteArray& w, const QByteArray& q) { return mix(w, q, initials); }
inline QByteArray mixFull(const QByteArray& w, const QByteArray& q) { return mix(w, q, full); }

inline QList<HintEntry> search(const QList<HintEntry>& index, const QByteArray& rawQuery)
{
    const QByteArray query = lowerAscii(rawQuery);
    QList<HintEntry> results;
    for (const HintEntry& entry : index) {
        const QByteArray w = lowerAscii(entry.word);
        bool match = w.left(query.size()) == query;
        if (!match && !query.isEmpty())
            match = initials(w).startsWith(mixInitials(w, query));
        if (!match)
            match = full(w).startsWith(mixFull(w, query));
        if (match)
            results.append(entry);
    }
    return results;
}

} // namespace hintref
