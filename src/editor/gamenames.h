// GameNames: the names a version's scripts use for items, monsters and maps - its game tables
// (Mud2\DB), its map list (Mir200\Envir\MapInfo.txt) and the money names of Mir200\!Setup.txt -
// and where in a script line a command takes such a name (GIVE's item, MONGEN's monster,
// MAPMOVE's map, a line of a "[goods]" list). The hint list offers the names there and the
// script check reports a name the version does not have. Read once per version, off the
// user-interface thread; nothing here knows a widget.
#pragma once

#include "common/finding.h"
#include "editor/hintindex.h"
#include "gamedb/namelist.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace gamenames {

enum class NameKind { Item, Monster, Map };

// One argument of a script line that names an item, a monster or a map: its bytes [start, end).
struct NameArgument {
    NameKind kind = NameKind::Item;
    qsizetype start = 0;
    qsizetype end = 0;
};

// The name arguments of a script line, GBK or UTF-8 alike: fields are cut at blanks and tabs,
// which no byte of a two-byte character is, and end at a field beginning with ";" or "//". A
// condition's leading "!" is part of its command. `goodsLine`: the line lies in a "[goods]" list,
// whose first field is an item.
QList<NameArgument> NameArguments(const QByteArray& line, bool goodsLine);

// The "[" line that opens a merchant's goods list ("[goods]", any case); any other line that
// begins with "[" ends it.
bool OpensGoods(const QByteArray& line);
bool OpensSection(const QByteArray& line);

// Whether an argument is a name to judge at all: variables ("<$STR(S1)>", "%s", registers such
// as N1, S10 or M99), "*" and empty arguments never are, nor are numbers for items and monsters
// (maps are mostly named by numbers: "3" is a map).
bool IsName(const QByteArray& argument, NameKind kind);

// The check's message for an unknown name (check::UnknownNameMessage), GBK in.
QString UnknownNameMessage(NameKind kind, const QByteArray& name, const QByteArray& suggestion);
check::Kind FindingKind(NameKind kind);

class GameNames {
public:
    // Reads the version's tables, map list and money names. Missing files leave their names
    // unknown (has() false); an unreadable table is named in errors().
    static std::shared_ptr<const GameNames> Read(const QString& versionPath);

    const QString& versionPath() const { return m_versionPath; }
    // True when the version has the names of that kind, so they can be judged.
    bool has(NameKind kind) const;
    // True for a name of the version; ASCII letter case does not count, as the server looks
    // names up without it. Money names count as items.
    bool known(NameKind kind, const QByteArray& name) const;
    // The known name `name` most likely meant (gamedb::NameList::nearest); empty when none.
    QByteArray nearest(NameKind kind, const QByteArray& name) const;
    // What the hint list shows beside a name: the item's kind, the monster's level, the map's
    // title; empty for an unknown name.
    QString note(NameKind kind, const QByteArray& name) const;
    // The names that begin with `query` (GBK) by text, pinyin initials or full pinyin, in the
    // order of their files.
    QList<HintEntry> search(NameKind kind, const QByteArray& query) const;

    // The hint list's kinds of the names (after the three kinds of commands).
    static constexpr int kItemHint = 4, kMonsterHint = 5, kMapHint = 6;

    // One line saying which names the check could not judge and why, empty when it judged all.
    QString skippedNote() const;
    const QStringList& errors() const { return m_errors; }

    // True when a file the names came from changed, appeared or went since they were read.
    bool outdated() const;

private:
    struct Kind {
        gamedb::NameList names;
        QHash<QByteArray, QString> notes;  // extra names (money) and their notes
        QSet<QByteArray> upper;            // every name, ASCII letters upper-cased
        HintIndex hints;
        bool present = false;
    };
    struct Stamp {
        QString path;      // as looked for, relative to the version ("\Mud2\DB\StdItems.DB")
        QString found;     // the file found, empty when missing
        QDateTime modified;
        qint64 size = -1;
    };
    static Stamp stampOf(const QString& versionPath, const QString& relative);
    void addTo(Kind& kind, const gamedb::NameList& names, int hintKind);

    const Kind& namesOf(NameKind kind) const;

    QString m_versionPath;
    Kind m_items, m_monsters, m_maps;
    QList<Stamp> m_stamps;
    QStringList m_errors;
    bool m_mapsIncluded = false;  // MapInfo.txt takes maps from other files too: not judged
};

} // namespace gamenames
