// Readers of the world files of a version (Mir200\Envir): the map list MapInfo.txt with its
// map links, the monster spawns MonGen.txt, the NPC lists MerChant.txt and Npcs.txt, the guards
// GuardList.txt, the start points StartPoint.txt, the map quests MapQuest.txt and the mini-map
// list MiniMap.txt. Each takes the file's GBK bytes and its path and gives one record per line
// it understands, with the 1-based line number; a line it cannot read is kept as a BadLine, so
// a check can point at it. Names stay GBK bytes; compare them with text::Key().
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace world {

struct Where {
    QString path;   // the file the record was read from (native path)
    int line = 0;   // 1-based
};

// A line a reader could not take apart, and why (shown to the user).
struct BadLine : Where {
    QString kind;    // which file's rule it breaks ("link.malformed", "mongen.malformed", ...)
    QString reason;
};

// "[name[|file] title [server]] flags..."
struct MapDef : Where {
    QByteArray name;        // what the other files call the map
    QByteArray file;        // the .map file's base name: the "|" part, else the name
    QByteArray title;
    QByteArray server;      // empty when not given
    QList<QByteArray> flags; // as written, arguments in parentheses included ("MUSIC(3)")
};

// "map x y -> map x y" (a "," may stand between x and y).
struct MapLink : Where {
    QByteArray fromMap;
    int fromX = 0, fromY = 0;
    QByteArray toMap;
    int toX = 0, toY = 0;
};

struct MapInfoFile {
    QList<MapDef> maps;
    QList<MapLink> links;
    QList<BadLine> bad;
};
MapInfoFile ReadMapInfo(const QByteArray& text, const QString& path);

// A thing that stands on a map at a cell: the common part of every list below.
struct Placed : Where {
    QByteArray map;
    int x = 0, y = 0;
};

// MonGen.txt: "map x y monster range count minutes ..."
struct Spawn : Placed {
    QByteArray monster;
    int range = 0, count = 0, minutes = 0;
};

// MerChant.txt: "script map x y name flag appearance ..."; its script is
// Market_Def\<script>-<map>.txt, the script part possibly holding sub-folders.
struct Merchant : Placed {
    QByteArray script;
    QByteArray name;
    int flag = 0, appearance = 0;
};

// Npcs.txt: "name type map x y flag appearance"; its script is Npc_def\<name>-<map>.txt.
struct Npc : Placed {
    QByteArray name;
    int type = 0;
    int flag = 0, appearance = 0;
};

// GuardList.txt: "name map [x,y] : dir" or "name map x, y : dir".
struct Guard : Placed {
    QByteArray name;
    int direction = 0;
};

// StartPoint.txt: "map x y ...".
struct StartPoint : Placed {};

// MapQuest.txt: "map flag value monster item script ..." (only the map is read apart).
struct MapQuest : Where {
    QByteArray map;
    QList<QByteArray> fields; // the fields after the map
};

// MiniMap.txt: "map index".
struct MiniMap : Where {
    QByteArray map;
    int index = 0;
};

template <class Record>
struct ListFile {
    QList<Record> records;
    QList<BadLine> bad;
};

ListFile<Spawn> ReadMonGen(const QByteArray& text, const QString& path);
ListFile<Merchant> ReadMerchants(const QByteArray& text, const QString& path);
ListFile<Npc> ReadNpcs(const QByteArray& text, const QString& path);
ListFile<Guard> ReadGuards(const QByteArray& text, const QString& path);
ListFile<StartPoint> ReadStartPoints(const QByteArray& text, const QString& path);
ListFile<MapQuest> ReadMapQuests(const QByteArray& text, const QString& path);
ListFile<MiniMap> ReadMiniMaps(const QByteArray& text, const QString& path);

// The script file of a merchant, relative to Mir200\Envir, with "\" between folders:
// "Market_Def\<script>-<map>.txt" ("/" in the script part become "\").
QByteArray MerchantScript(const Merchant& merchant);
// "Npc_def\<name>-<map>.txt".
QByteArray NpcScript(const Npc& npc);

} // namespace world
