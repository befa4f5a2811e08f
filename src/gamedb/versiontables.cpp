/*
 * Holds the fixed list of the three game tables and maps a table kind, or a typed table name, to
 * its entry and to its file under a version folder.
 */
#include "gamedb/versiontables.h"

#include "common/paths.h"

namespace gamedb {

const QList<TableInfo>& versionTables()
{
    static const QList<TableInfo> tables = {
        {TableKind::Items, "StdItems.DB", "Name", "StdMode"},
        {TableKind::Monsters, "Monster.DB", "Name", "Lvl"},
        {TableKind::Magic, "Magic.DB", "MagName", "Job"},
    };
    return tables;
}

const TableInfo& tableInfo(TableKind kind)
{
    for (const TableInfo& info : versionTables())
        if (info.kind == kind)
            return info;
    // An unknown kind falls back to the first entry, the items table, so callers always get a
    // reference.
    return versionTables().first();
}

QString findTable(const QString& versionPath, TableKind kind)
{
    if (versionPath.isEmpty())
        return {};
    // The relative part is spelled with backslashes and joined onto the version path, for example
    // giving the folder's Mud2\DB\Monster.DB for TableKind::Monsters.
    return paths::resolveExisting(
        paths::join(versionPath, QStringLiteral("\\Mud2\\DB\\") + QLatin1String(tableInfo(kind).fileName)));
}

bool tableKindFromName(const QString& name, TableKind* kind)
{
    for (const TableInfo& info : versionTables()) {
        const QString file = QLatin1String(info.fileName);
        // chopped(3) drops ".DB", so both "stditems" and "StdItems.db" match StdItems.DB.
        if (name.compare(file, Qt::CaseInsensitive) == 0
            || name.compare(file.chopped(3), Qt::CaseInsensitive) == 0) {
            *kind = info.kind;
            return true;
        }
    }
    return false;
}

} // namespace gamedb
