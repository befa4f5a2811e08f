// HintIndex: the autocomplete candidates, append-only, searched by prefix, pinyin initials
// and full pinyin on every typed character. Words are GBK.
#pragma once

#include <QByteArray>
#include <QList>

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

private:
    struct Prepared;
    QList<HintEntry> m_entries;
};
