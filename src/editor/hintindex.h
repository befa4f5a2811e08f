// HintIndex: the autocomplete candidates, append-only, searched by prefix, pinyin initials
// and full pinyin on every typed character. Words are GBK. The search itself is
// common/core/hintsearch.h; this is its face for the program's Qt types.
#pragma once

#include "common/core/hintsearch.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

    // The prepared form, to be stored and read back (or searched where it lies) without working
    // anything out again (hintsearch::WritePrepared).
    QByteArray ToPrepared() const;
    // True when `bytes` begins with the prepared form's header.
    static bool IsPrepared(const QByteArray& bytes);
    // Reads a prepared form back; false (and `into` untouched) when it is not one, comes from
    // another kind of machine or is cut short or damaged, with `error` saying which.
    static bool FromPrepared(const QByteArray& bytes, HintIndex* into, QString* error = nullptr);
    // The same from a file.
    static bool ReadPreparedFile(const QString& path, HintIndex* into, QString* error = nullptr);

private:
    hintsearch::Index m_index;
};
