// Shared small tables: an item table shaped like StdItems.DB with every field type the real
// tables use, blanks, and a GBK name that fills its field exactly.
#pragma once

#include "common/paths.h"
#include "gamedb/paradoxfixture.h"
#include "support/testfiles.h"

#include <QDir>

namespace fixture {

// "超级金创药大包" is 14 GBK bytes: exactly the Name field, no terminating zero.
inline const char* kFullName = "超级金创药大包";

inline Table itemTable()
{
    Table t;
    t.columns = {{4, 4, "Idx"}, {1, 14, "Name"}, {3, 2, "StdMode"}, {4, 4, "Price"},
                 {6, 8, "Weight"}, {9, 1, "Bound"}};
    auto s = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    t.rows = {
        {0, s("金创药(小)包"), 31, 1200, 1.5, false},
        {1, s(kFullName), 31, -2147483647, -0.25, true},
        {2, s("木剑"), 5, QVariant(), QVariant(), QVariant()},  // blank Long, Number, Logical
        {3, s("Sword"), -32767, 0, 0.0, true},
        {QVariant(), QVariant(), QVariant(), 7, 3.0, false},  // blank Name and Short
    };
    return t;
}

inline Table monsterTable()
{
    Table t;
    t.columns = {{1, 14, "Name"}, {3, 2, "Race"}, {3, 2, "Lvl"}, {4, 4, "HP"}};
    auto s = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    t.rows = {{s("鸡"), 0, 1, 5}, {s("骷髅"), 1, 12, 80}, {s("沃玛卫士"), 2, 25, 300},
              {s("祖玛教主"), 3, 45, 3000}};
    return t;
}

inline Table magicTable()
{
    Table t;
    t.columns = {{3, 2, "MagID"}, {1, 12, "MagName"}, {3, 2, "Job"}};
    auto s = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    t.rows = {{1, s("火球术"), 1}, {2, s("治愈术"), 2}, {3, s("基本剑术"), 0}};
    return t;
}

// The three tables in the version's Mud2/DB folder (made as "mud2/db", in lower case as some
// real versions spell it, unless the version has it already), their file names spelt in three
// ways. Returns the folder.
inline QString writeVersion(const QString& root)
{
    QString folder = paths::resolveExisting(root + QStringLiteral("/Mud2/DB"));
    if (folder.isEmpty()) {
        folder = root + QStringLiteral("/mud2/db");
        QDir().mkpath(folder);
    }
    writeBytes(folder + QStringLiteral("/StdItems.DB"), build(itemTable()));
    writeBytes(folder + QStringLiteral("/MONSTER.DB"), build(monsterTable()));
    writeBytes(folder + QStringLiteral("/Magic.db"), build(magicTable()));
    return folder;
}

} // namespace fixture
