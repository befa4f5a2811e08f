/*
 * Loads a version's map list and the five world lists that place things on its maps, and rewrites
 * the coordinates on one line of such a list. LoadWorld finds Mir200/Envir and MapInfo.txt through
 * one FolderIndex and parses the map list. It then builds the name-to-index table and the per-map
 * .map paths in step with that list, and reads each list through its worldfiles reader. MoveInFile
 * finds a 1-based line in the file's raw bytes and hands it to MovedLine. MovedLine uses the field
 * layout from coordinateFields and swaps x and y only while they still equal the expected cell.
 * PlaceOnLine parses a single line as if it were a whole list file and reports the map, and the
 * cell if any, of its one record.
 */
#include "world/worldplaces.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "common/u8.h"
#include "world/folderindex.h"
#include "world/worldtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <type_traits>

namespace world {

namespace {

// An empty path (a list the index did not find) and a file that cannot be opened both give empty
// bytes, so a missing list loads the same way as an empty file.
QByteArray readAll(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Where a list line keeps its coordinates: the 0-based index of the x field, and the separator set
// FieldSpans must cut with for that kind so the field indices line up.
struct CoordinateFields {
    qsizetype x;            // the field holding x; y is the next one
    const char* separators; // as the reader of that file cuts its lines
};

// A guard's set includes "[" and "]" so "[33,5]" splits into "33" and "5"; start points also cut
// at ",". The return after the switch is reached only for a value outside the enum.
CoordinateFields coordinateFields(PlaceKind kind)
{
    switch (kind) {
    case PlaceKind::Spawn: return {1, " \t"};
    case PlaceKind::Merchant: return {2, " \t"};
    case PlaceKind::Npc: return {3, " \t"};
    case PlaceKind::StartPoint: return {1, " \t,"};
    case PlaceKind::Guard: return {2, " \t,[]"};
    }
    return {1, " \t"};
}

} // namespace

// Looks up by the upper-cased key, so "d001" and "D001" find the same map; byKey holds first
// definitions only, as LoadWorld fills it.
int VersionWorld::mapIndex(const QByteArray& name) const
{
    return byKey.value(text::Key(name), -1);
}

VersionWorld LoadWorld(const QString& versionPath)
{
    VersionWorld world;
    // When the path does not resolve, envir and MapInfo.txt stay empty and the load ends in the
    // refusal below.
    const QString root = paths::resolveExisting(versionPath);
    FolderIndex index;
    world.envir = root.isEmpty() ? QString() : index.find(root, QStringLiteral("Mir200/Envir"));
    const QString mapInfo = world.envir.isEmpty() ? QString() : index.find(world.envir, QStringLiteral("MapInfo.txt"));
    // On refusal the world comes back with no maps, no map paths and no lists.
    if (mapInfo.isEmpty()) {
        world.refusal = u8("版本中没有 Mir200\\Envir\\MapInfo.txt：") + versionPath;
        return world;
    }
    const QString mapFolder = index.find(root, QStringLiteral("Mir200/Map"));
    world.mapInfo = ReadMapInfo(readAll(mapInfo), QDir::toNativeSeparators(mapInfo));
    // A name defined twice keeps its first definition, as the server takes it.
    for (qsizetype i = 0; i < world.mapInfo.maps.size(); ++i) {
        const MapDef& def = world.mapInfo.maps.at(i);
        const QByteArray key = text::Key(def.name);
        if (!world.byKey.contains(key))
            world.byKey.insert(key, int(i));
        // Appended for every map, duplicates included, so mapPaths[i] always belongs to
        // mapInfo.maps[i]; the file name is decoded from GBK and given the .map suffix.
        world.mapPaths.append(mapFolder.isEmpty()
                                  ? QString()
                                  : index.find(mapFolder, gbk::decode(def.file) + QStringLiteral(".map")));
    }
    // Finds a list beside MapInfo.txt and reads it; an unfound list gives an empty path and so
    // empty bytes, and the reader receives the path with native separators.
    auto file = [&](const char* name) {
        const QString path = index.find(world.envir, QString::fromLatin1(name));
        return std::make_pair(readAll(path), QDir::toNativeSeparators(path));
    };
    {
        const auto [bytes, path] = file("MonGen.txt");
        world.spawns = ReadMonGen(bytes, path);
    }
    {
        const auto [bytes, path] = file("MerChant.txt");
        world.merchants = ReadMerchants(bytes, path);
    }
    {
        const auto [bytes, path] = file("Npcs.txt");
        world.npcs = ReadNpcs(bytes, path);
    }
    {
        const auto [bytes, path] = file("GuardList.txt");
        world.guards = ReadGuards(bytes, path);
    }
    {
        const auto [bytes, path] = file("StartPoint.txt");
        world.starts = ReadStartPoints(bytes, path);
    }
    return world;
}

std::optional<QByteArray> MovedLine(const QByteArray& line, PlaceKind kind, QPoint from, QPoint to)
{
    // Example for a spawn line "0 330 270 Hen 10 5" (x field 1) with from (330,270) and to (12,7):
    // the spans of "330" and "270" are found, both parse and match, y becomes "7" and then x
    // becomes "12", giving "0 12 7 Hen 10 5".
    const CoordinateFields where = coordinateFields(kind);
    // A guard's direction follows a ":" that may touch the y field ("[33,5]: 4", "33, 5: 4").
    const qsizetype colon = kind == PlaceKind::Guard ? line.indexOf(':') : -1;
    const QList<text::Span> spans = text::FieldSpans(colon < 0 ? line : line.left(colon), where.separators);
    // Both the x field and the field after it must exist.
    if (spans.size() < where.x + 2)
        return std::nullopt;
    const text::Span xs = spans.at(where.x);
    const text::Span ys = spans.at(where.x + 1);
    int x = 0, y = 0;
    // A field that is not a plain integer counts as a mismatch, the same as a changed value.
    if (!text::ToInt(line.mid(xs.start, xs.length), &x) || !text::ToInt(line.mid(ys.start, ys.length), &y)
        || x != from.x() || y != from.y())
        return std::nullopt;
    QByteArray moved = line;
    // The later field first, so the earlier one's offset still holds.
    moved.replace(ys.start, ys.length, QByteArray::number(to.y()));
    moved.replace(xs.start, xs.length, QByteArray::number(to.x()));
    return moved;
}

// error must point to a string: each failure writes to it without a check.
bool MoveInFile(const QString& path, int line, PlaceKind kind, QPoint from, QPoint to, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u8("无法读取文件：") + path;
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    qsizetype start = 0;
    for (int i = 1; i < line && start >= 0; ++i) {
        start = bytes.indexOf('\n', start);
        if (start >= 0)
            ++start;
    }
    // line < 1 must be caught here, because the loop does not run for it and start would stay 0.
    if (start < 0 || line < 1 || start > bytes.size()) {
        *error = u8("文件已被修改，第 %1 行不存在：").arg(line) + path;
        return false;
    }
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0)
        end = bytes.size();
    // In the example end is 5; the '\r' at 4 pulls it back to 4, so the line handed on is "b" and
    // its CR LF is kept.
    if (end > start && bytes.at(end - 1) == '\r')
        --end;
    const std::optional<QByteArray> moved = MovedLine(bytes.mid(start, end - start), kind, from, to);
    if (!moved) {
        *error = u8("文件已被修改，第 %1 行的坐标不再是 %2,%3：").arg(line).arg(from.x()).arg(from.y()) + path;
        return false;
    }
    // Replacing only [start, end) leaves the other lines and every line end byte for byte as they
    // were read.
    bytes.replace(start, end - start, *moved);
    QString reason;
    // The writer fills reason on failure, and the message then shows it in parentheses after the
    // path.
    if (!WriteFileAtomically(path, bytes, &reason)) {
        *error = u8("无法写入文件：") + path + QStringLiteral(" (") + reason + QLatin1Char(')');
        return false;
    }
    return true;
}

namespace {

// The place of a list's only record: its map, and its cell when the record has one.
template <typename Record>
std::optional<LinePlace> onlyRecord(const ListFile<Record>& file)
{
    // Zero records (a comment or malformed line) and more than one record both give nothing.
    if (file.records.size() != 1)
        return std::nullopt;
    const Record& r = file.records.first();
    // Decided at compile time: records derived from Placed carry x and y and give a cell; the
    // others give their map only.
    if constexpr (std::is_base_of_v<Placed, Record>)
        return LinePlace{r.map, QPoint(r.x, r.y)};
    else
        return LinePlace{r.map, std::nullopt};
}

} // namespace

std::optional<LinePlace> PlaceOnLine(const QString& fileName, const QByteArray& gbkLine)
{
    // Lower-cased once and compared with lower-case names, which is how letter case in the file
    // name is ignored.
    const QString name = fileName.toLower();
    if (name == QLatin1String("mapinfo.txt")) {
        // The line is parsed as a one-line MapInfo.txt with no source path: a map line yields one
        // map, a link line one link.
        const MapInfoFile info = ReadMapInfo(gbkLine, QString());
        if (info.maps.size() == 1)
            return LinePlace{info.maps.first().name, std::nullopt};
        if (info.links.size() == 1) {
            const MapLink& link = info.links.first();
            return LinePlace{link.fromMap, QPoint(link.fromX, link.fromY)};
        }
        return std::nullopt;
    }
    if (name == QLatin1String("mongen.txt"))
        return onlyRecord(ReadMonGen(gbkLine, QString()));
    if (name == QLatin1String("merchant.txt"))
        return onlyRecord(ReadMerchants(gbkLine, QString()));
    if (name == QLatin1String("npcs.txt"))
        return onlyRecord(ReadNpcs(gbkLine, QString()));
    if (name == QLatin1String("guardlist.txt"))
        return onlyRecord(ReadGuards(gbkLine, QString()));
    if (name == QLatin1String("startpoint.txt"))
        return onlyRecord(ReadStartPoints(gbkLine, QString()));
    if (name == QLatin1String("mapquest.txt"))
        return onlyRecord(ReadMapQuests(gbkLine, QString()));
    if (name == QLatin1String("minimap.txt"))
        return onlyRecord(ReadMiniMaps(gbkLine, QString()));
    // Any other file name has no known place layout.
    return std::nullopt;
}

} // namespace world
