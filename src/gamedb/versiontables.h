// The game tables of a version: items, monsters and magic in Mud2\DB, found whatever the
// letter case of the folders and files.
#pragma once

#include <QList>
#include <QString>

namespace gamedb {

enum class TableKind { Items, Monsters, Magic };

struct TableInfo {
    TableKind kind;
    const char* fileName;         // as the versions spell it
    const char* nameField;        // the field that names a record
    const char* explanationField; // what the editor shows beside a name
};

// The three tables, in the order the window shows them.
const QList<TableInfo>& versionTables();
const TableInfo& tableInfo(TableKind kind);

// The table's file in the version, matched ignoring ASCII case; empty when it is missing.
QString findTable(const QString& versionPath, TableKind kind);

// The table that `name` means: a file name of the three ("monster.db") or without its
// extension ("StdItems"), ASCII case ignored. False when it is none of them.
bool tableKindFromName(const QString& name, TableKind* kind);

} // namespace gamedb
