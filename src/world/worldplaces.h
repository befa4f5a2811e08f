// A version's world as the map window shows it: the map list with the path of each map's file,
// and everything the world lists place on the maps, each keeping the file and line that defines
// it. Also the one edit the map window makes to those files: moving a thing to another cell by
// rewriting the two coordinate fields of its line, every other byte of the file left alone.
#pragma once

#include "world/worldfiles.h"

#include <QHash>
#include <QPoint>
#include <QString>

#include <optional>

namespace world {

struct VersionWorld {
    QString refusal;        // set when the folder is no version with a MapInfo.txt
    QString envir;          // Mir200\Envir, native
    MapInfoFile mapInfo;
    QList<QString> mapPaths; // per mapInfo.maps entry: its .map file, empty when there is none
    ListFile<Spawn> spawns;
    ListFile<Merchant> merchants;
    ListFile<Npc> npcs;
    ListFile<Guard> guards;
    ListFile<StartPoint> starts;

    // The index into mapInfo.maps of the map called `name` (ASCII case ignored), -1 when none;
    // the first definition wins, as the server takes it.
    int mapIndex(const QByteArray& name) const;
    QHash<QByteArray, int> byKey; // text::Key(name) -> index of its first definition
};

// Reads MapInfo.txt and the lists beside it; a missing list is an empty one.
VersionWorld LoadWorld(const QString& versionPath);

// What a line places on a map, for the lines that can be moved.
enum class PlaceKind { Spawn, Merchant, Npc, StartPoint, Guard };

// The line (without its line end, GBK) with the x and y of what it places set to `to`; nothing
// when its fields there are not `from` (the line changed since it was read) or are missing.
std::optional<QByteArray> MovedLine(const QByteArray& line, PlaceKind kind, QPoint from, QPoint to);

// Rewrites line `line` (1-based) of the file at `path` the way MovedLine does, through the
// atomic writer: every other byte, the line ends included, stays. False with `error` set when
// the file cannot be read or written, or its line no longer holds `from`.
bool MoveInFile(const QString& path, int line, PlaceKind kind, QPoint from, QPoint to, QString* error);

// Where a line of a world list points: the map it names and, when the line gives one, the
// cell. `fileName` is the list's file name, ASCII case ignored: MapInfo.txt (a map line gives
// its map, a link line the map and cell it leads from), MonGen.txt, MerChant.txt, Npcs.txt,
// GuardList.txt, StartPoint.txt, MapQuest.txt, MiniMap.txt. Nothing for other files and for
// lines that name no map (comments, malformed lines).
struct LinePlace {
    QByteArray map;              // GBK, as written
    std::optional<QPoint> cell;
};
std::optional<LinePlace> PlaceOnLine(const QString& fileName, const QByteArray& gbkLine);

} // namespace world
