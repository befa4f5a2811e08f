// NameList: the names of one table's records (items, monsters, magic) for the editor's hints
// and the script checks: is a name known, what explains it, and which known name a misspelt
// one most likely meant.
#pragma once

#include "gamedb/paradoxtable.h"
#include "gamedb/versiontables.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

namespace gamedb {

class NameList {
public:
    struct Entry {
        QByteArray name;        // GBK, as stored
        QString explanation;    // the value of the explaining field, empty when none
    };

    NameList() = default;
    // The names in field `nameField` of `table` (records with a blank name are left out) and
    // the values of `explanationField` (may be missing from the table).
    NameList(const ParadoxTable& table, const QString& nameField, const QString& explanationField);
    // Names from elsewhere (the maps of MapInfo.txt, ...), in their order; empty names are left out.
    explicit NameList(const QList<Entry>& entries);

    const QList<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // True when `name` (GBK) is a name of the table, exactly as stored.
    bool contains(const QByteArray& name) const { return m_exact.contains(name); }
    // The entry of `name`, null when there is none.
    const Entry* find(const QByteArray& name) const;

    // The known name `name` most likely meant, empty when none is close: first one that differs
    // only by full-width and half-width forms or ASCII letter case, then one that differs by a
    // single character (one changed, added or left out) after that folding. The earliest
    // record wins a tie. An exact name gives itself.
    QByteArray nearest(const QByteArray& name) const;

private:
    void add(const QByteArray& name, const QString& explanation);

    QList<Entry> m_entries;
    QHash<QByteArray, int> m_exact;
    QHash<QByteArray, int> m_folded;          // folded name -> first entry
    QList<QList<QByteArray>> m_foldedChars;   // each entry's folded characters
};

// The names of a version's three tables. A missing table leaves its list empty; so does one
// that cannot be read, with its message in `errors`.
struct VersionNames {
    NameList items;    // StdItems.DB, explained by StdMode
    NameList monsters; // Monster.DB, explained by the level
    NameList magic;    // Magic.DB, explained by the class
    QStringList errors;
    bool anyTable = false; // at least one table was found and read
};
VersionNames ReadVersionNames(const QString& versionPath);

// The names of one table of a version; nothing when the table is missing (`error` left alone)
// or cannot be read (`error` says why, naming the file).
std::optional<NameList> ReadTableNames(const QString& versionPath, TableKind kind, QString* error = nullptr);

// A name with each character in its half-width form and ASCII letters upper-cased.
QByteArray foldName(const QByteArray& name);

} // namespace gamedb
