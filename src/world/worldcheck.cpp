/*
 * Runs the world check of a version. CheckWorld finds the Envir folder, its MapInfo.txt and the
 * Map folder, reads the monster name table, and hands them to a Checker. Checker::run reads
 * MapInfo.txt first and then each Envir list file in a fixed order. Map definitions go into a
 * table by name key, and every definition naming the same map file shares one MapFile; later lines
 * are checked against that table. Walkability questions are queued while lines are read and
 * answered afterwards, one map file at a time, before the findings are sorted by file order and
 * line.
 */
#include "world/worldcheck.h"

#include "common/gbk.h"
#include "common/paths.h"
#include "common/u8.h"
#include "gamedb/namelist.h"
#include "world/folderindex.h"
#include "world/mapfile.h"
#include "world/worldfiles.h"
#include "world/worldtext.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

namespace world {

namespace {

using filework::Finding;
using Severity = filework::Finding::Severity;

// Names stay GBK bytes everywhere else; they are decoded only here, when they go into a message
// for the user.
QString show(const QByteArray& gbkText)
{
    return gbk::decode(gbkText);
}

// Builds the "map x,y" text of messages; for example, map "D001" at 12, 40 gives "D001 12,40".
QString place(const QByteArray& map, int x, int y)
{
    return u8("%1 %2,%3").arg(show(map)).arg(x).arg(y);
}

// A defined map. def points into m_info.maps, so that list must not change while m_maps is in use.
struct MapEntry {
    const MapDef* def = nullptr;
    std::shared_ptr<MapFile> file;   // null when the map file is missing
};

// Single-use: run moves its result out, so a Checker holds one check of one version.
class Checker {
public:
    Checker(const QString& envir, const QString& mapFolder, const std::function<bool()>& cancelled)
        : m_envir(envir), m_mapFolder(mapFolder), m_cancelled(cancelled)
    {
    }

    // The monsters spawns may name; without them spawns are not checked for their monster,
    // and the summary says why.
    void setMonsters(std::optional<gamedb::NameList> monsters, const QString& uncheckedWhy)
    {
        // An empty reason is what the summary takes to mean the monsters were checked.
        m_monsters = std::move(monsters);
        m_result.monstersUnchecked = uncheckedWhy;
    }

    WorldCheck run(const QString& mapInfoPath);

private:
    // Cancellation is sticky: once the callback has said yes, every later call returns true
    // without asking again.
    bool stop()
    {
        if (m_cancelled && m_cancelled())
            m_result.cancelled = true;
        return m_result.cancelled;
    }
    QByteArray read(const QString& path);
    QString envirFile(const char* name) { return m_index.find(m_envir, QString::fromLatin1(name)); }
    void add(const Where& w, const char* kind, Severity severity, const QString& message);
    void addBad(const QList<BadLine>& bad, Severity severity);
    void defineMaps(const MapInfoFile& info);
    const MapEntry* known(const Where& w, const QByteArray& map, Severity unknownSeverity);
    // Checks that `map` is defined and (x, y) lies inside it; with a `blockedKind`, also that the
    // cell can be walked. A place on a map without a readable file is counted, not judged.
    void checkPlace(const Where& w, const QByteArray& map, int x, int y, const char* blockedKind,
                    Severity blockedSeverity, const QString& what);
    void checkLinks(const QList<MapLink>& links);
    void checkScript(const Where& w, const QByteArray& relative);
    void checkMonster(const Spawn& spawn);

    // A cell to ask its map file about once every line is read, so each file is opened once.
    struct WalkQuestion {
        Finding finding;  // reported when the cell cannot be walked
        QPoint cell;
    };
    void askWalkable(const Where& w, const std::shared_ptr<MapFile>& file, int x, int y, const char* kind,
                     Severity severity, const QString& message);
    void answerWalkQuestions();

    template <class Record, class Fn>
    void listFile(const char* name, Fn readFile, const std::function<void(const Record&)>& checkRecord,
                  Severity badSeverity)
    {
        if (stop())
            return;
        const QString path = envirFile(name);
        if (path.isEmpty())
            return;
        const ListFile<Record> file = readFile(read(path), QDir::toNativeSeparators(path));
        addBad(file.bad, badSeverity);
        for (const Record& r : file.records)
            checkRecord(r);
    }

    // m_envir is the Envir folder the list files and NPC scripts are looked up in, and m_mapFolder
    // is where the .map files are looked up.
    QString m_envir, m_mapFolder;
    std::function<bool()> m_cancelled;
    std::optional<gamedb::NameList> m_monsters;
    FolderIndex m_index;
    WorldCheck m_result;
    // Kept as a member because every MapEntry::def points into its maps list.
    MapInfoFile m_info;
    // First definition wins: a duplicate name is reported and never replaces the entry.
    QHash<QByteArray, MapEntry> m_maps;                          // by map name key
    // Holds a null pointer for a missing file too, so a missing file is reported once, however
    // many maps name it.
    QHash<QByteArray, std::shared_ptr<MapFile>> m_files;         // by map file key
    // Keyed by raw pointer; m_askedFiles keeps each file alive and fixes the order the questions
    // are answered in.
    QHash<MapFile*, QList<WalkQuestion>> m_walkQuestions;
    QList<std::shared_ptr<MapFile>> m_askedFiles;                // in the order first asked
};

// The path is listed before opening, so a file that cannot be opened still counts as read and
// sorts into place. On failure it yields empty bytes, which the readers turn into no records.
QByteArray Checker::read(const QString& path)
{
    QFile file(path);
    m_result.filesRead.append(QDir::toNativeSeparators(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the record's path and 1-based line into the finding, so it can later be sorted by file
// and line.
void Checker::add(const Where& w, const char* kind, Severity severity, const QString& message)
{
    Finding f;
    f.path = w.path;
    f.line = w.line;
    f.kind = QString::fromLatin1(kind);
    f.severity = severity;
    f.message = message;
    m_result.findings.append(f);
}

// The BadLine's own kind string ("link.malformed", ...) becomes the finding's kind, and its reason
// becomes the message.
void Checker::addBad(const QList<BadLine>& bad, Severity severity)
{
    for (const BadLine& b : bad)
        add(b, b.kind.toLatin1().constData(), severity, b.reason);
}

// Goes through the definitions in file order, so a duplicate's message can quote the line of the
// first definition. Each distinct map file is opened and its layout judged only once, by the first
// definition naming it.
void Checker::defineMaps(const MapInfoFile& info)
{
    for (const MapDef& def : info.maps) {
        // text::Key gives the comparison form of a name; the later lists find their maps with the
        // same key.
        const QByteArray key = text::Key(def.name);
        if (const auto it = m_maps.constFind(key); it != m_maps.cend()) {
            add(def, "map.duplicate", Severity::Warning,
                u8("地图重复定义：%1（第%2行已定义）").arg(show(def.name)).arg(it->def->line));
            continue;
        }
        MapEntry entry;
        entry.def = &def;
        const QByteArray fileKey = text::Key(def.file);
        // Two map names built on the same file share this MapFile, and its problems are not
        // reported a second time.
        if (const auto known = m_files.constFind(fileKey); known != m_files.cend()) {
            entry.file = known.value();
        } else {
            // The file part is decoded to text and given a ".map" suffix; for example, file "D002"
            // is looked up as "D002.map" in the Map folder.
            const QString relative = show(def.file) + QStringLiteral(".map");
            const QString path = m_index.find(m_mapFolder, relative);
            if (path.isEmpty()) {
                add(def, "map.file-missing", Severity::Error,
                    u8("地图文件不存在：Map\\") + relative);
            } else {
                entry.file = std::make_shared<MapFile>(path);
                m_result.filesRead.append(QDir::toNativeSeparators(path));
                const MapLayout& layout = entry.file->layout();
                // A file with problems is still kept in the entry; checkPlace then counts its
                // places as unjudged. An unsupported format is only a warning, while a truncated
                // or unreadable file is an error.
                if (layout.status != MapStatus::Ok) {
                    const char* kind = layout.status == MapStatus::Unsupported ? "map.unsupported"
                                       : layout.status == MapStatus::Truncated ? "map.truncated"
                                                                                : "map.unreadable";
                    add(def, kind, layout.status == MapStatus::Unsupported ? Severity::Warning : Severity::Error,
                        MapProblem(layout, QDir::toNativeSeparators(path)));
                }
            }
            m_files.insert(fileKey, entry.file);
        }
        m_maps.insert(key, entry);
    }
}

// Returns null, after adding a "map.unknown" finding with the caller's severity, when the name is
// not defined. MapQuest and MiniMap lines pass Warning here, and the placed lists pass Error.
const MapEntry* Checker::known(const Where& w, const QByteArray& map, Severity unknownSeverity)
{
    const auto it = m_maps.constFind(text::Key(map));
    if (it == m_maps.cend()) {
        add(w, "map.unknown", unknownSeverity, u8("地图没有在 MapInfo.txt 中定义：") + show(map));
        return nullptr;
    }
    return &it.value();
}

void Checker::checkPlace(const Where& w, const QByteArray& map, int x, int y, const char* blockedKind,
                         Severity blockedSeverity, const QString& what)
{
    const MapEntry* entry = known(w, map, Severity::Error);
    if (!entry)
        return;
    // A missing or unreadable file cannot tell the map's size, so the place is counted in unjudged
    // rather than reported.
    if (!entry->file || entry->file->layout().status != MapStatus::Ok) {
        ++m_result.unjudged;
        return;
    }
    const MapLayout& layout = entry->file->layout();
    // Bounds come before walkability; a place outside the map is reported once and never also
    // asked about as blocked.
    if (!entry->file->contains(x, y)) {
        add(w, "place.outside", Severity::Error,
            u8("%1的坐标超出地图范围：%2（地图大小 %3×%4）").arg(what, place(map, x, y)).arg(layout.width).arg(layout.height));
        return;
    }
    if (!blockedKind)
        return;
    askWalkable(w, entry->file, x, y, blockedKind, blockedSeverity,
                u8("%1在不能行走的格子上：%2").arg(what, place(map, x, y)));
}

void Checker::askWalkable(const Where& w, const std::shared_ptr<MapFile>& file, int x, int y, const char* kind,
                          Severity severity, const QString& message)
{
    // The first question about a file also records that file's turn, so files are answered in the
    // order their places first came up.
    auto it = m_walkQuestions.find(file.get());
    if (it == m_walkQuestions.end()) {
        it = m_walkQuestions.insert(file.get(), {});
        m_askedFiles.append(file);
    }
    WalkQuestion q;
    q.finding.path = w.path;
    q.finding.line = w.line;
    q.finding.kind = QString::fromLatin1(kind);
    q.finding.severity = severity;
    q.finding.message = message;
    q.cell = QPoint(x, y);
    it->append(q);
}

// Runs after every list is read, so each map file is asked once for all its cells in one cellFlags
// call. Cancellation is checked between files, and the findings of files not yet answered are
// dropped.
void Checker::answerWalkQuestions()
{
    for (const std::shared_ptr<MapFile>& file : std::as_const(m_askedFiles)) {
        if (stop())
            return;
        // Index i of flags answers questions[i], because cells is built in the same order.
        const QList<WalkQuestion>& questions = m_walkQuestions[file.get()];
        QList<QPoint> cells;
        cells.reserve(questions.size());
        for (const WalkQuestion& q : questions)
            cells.append(q.cell);
        const QList<int> flags = file->cellFlags(cells);
        for (qsizetype i = 0; i < questions.size(); ++i) {
            // A negative flag means the cell could not be answered, so it is not reported as
            // blocked.
            if (flags.at(i) >= 0 && (flags.at(i) & NoWalk))
                m_result.findings.append(questions.at(i).finding);
        }
    }
}

void Checker::checkLinks(const QList<MapLink>& links)
{
    // Both ends are looked up first, so an unknown map at either end is reported even when the
    // other end is fine. A link's start is checked only for bounds; its end must also be walkable.
    for (const MapLink& link : links) {
        const bool fromKnown = known(link, link.fromMap, Severity::Error);
        const bool toKnown = known(link, link.toMap, Severity::Error);
        if (fromKnown)
            checkPlace(link, link.fromMap, link.fromX, link.fromY, nullptr, Severity::Error, u8("连接起点"));
        if (toKnown)
            checkPlace(link, link.toMap, link.toX, link.toY, "link.blocked", Severity::Error, u8("连接终点"));
    }
}

// The script path is decoded and looked up under the Envir folder through the folder index.
void Checker::checkScript(const Where& w, const QByteArray& relative)
{
    const QString name = show(relative);
    if (m_index.find(m_envir, name).isEmpty())
        add(w, "npc.script-missing", Severity::Error, u8("NPC 脚本文件不存在：") + name);
}

void Checker::checkMonster(const Spawn& spawn)
{
    // Checking is skipped when there is no monster table or the name is empty; an exact match ends
    // it quickly before the slower case-blind scan.
    if (!m_monsters || spawn.monster.isEmpty() || m_monsters->contains(spawn.monster))
        return;
    // The server looks monsters up without regard to ASCII letter case.
    const QByteArray upper = text::Key(spawn.monster);
    // Compares key forms one entry at a time; only when no entry matches is the nearest name
    // offered in the message.
    for (const gamedb::NameList::Entry& entry : m_monsters->entries()) {
        if (text::Key(entry.name) == upper)
            return;
    }
    add(spawn, "monster.unknown", Severity::Error,
        check::UnknownNameMessage(check::Kind::UnknownMonster, show(spawn.monster),
                                  show(m_monsters->nearest(spawn.monster))));
}

// The order of steps matters. All maps must be defined before links and lists are checked against
// them, walk questions must wait until all lists are read, and sorting must come last.
WorldCheck Checker::run(const QString& mapInfoPath)
{
    // MapInfo.txt is read before any list file, so its path is first in filesRead and its findings
    // sort first.
    m_info = ReadMapInfo(read(mapInfoPath), QDir::toNativeSeparators(mapInfoPath));
    defineMaps(m_info);
    addBad(m_info.bad, Severity::Error);
    checkLinks(m_info.links);

    listFile<Spawn>("MonGen.txt", ReadMonGen, [this](const Spawn& s) {
        checkPlace(s, s.map, s.x, s.y, nullptr, Severity::Error, u8("刷怪点"));
        checkMonster(s);
    }, Severity::Warning);
    // An undefined map is reported here and the line ends, so neither its place nor its script is
    // checked.
    listFile<Merchant>("MerChant.txt", ReadMerchants, [this](const Merchant& m) {
        if (!m_maps.contains(text::Key(m.map))) {
            known(m, m.map, Severity::Error);
            return;
        }
        // Function NPCs that nobody walks up to (QFunction, the login script) are put at 0,0,
        // which is often a blocked corner: no place of theirs to judge (in Npcs.txt as well).
        checkPlace(m, m.map, m.x, m.y, m.x == 0 && m.y == 0 ? nullptr : "npc.blocked", Severity::Warning,
                   u8("NPC ") + show(m.name));
        checkScript(m, MerchantScript(m));
    }, Severity::Warning);
    // The same rule as MerChant.txt: an undefined map stops the line before its place and script
    // are checked.
    listFile<Npc>("Npcs.txt", ReadNpcs, [this](const Npc& n) {
        if (!m_maps.contains(text::Key(n.map))) {
            known(n, n.map, Severity::Error);
            return;
        }
        checkPlace(n, n.map, n.x, n.y, n.x == 0 && n.y == 0 ? nullptr : "npc.blocked", Severity::Warning,
                   u8("NPC ") + show(n.name));
        // Guild and castle officials (types 1 and 2) take their scripts from elsewhere.
        if (n.type == 0)
            checkScript(n, NpcScript(n));
    }, Severity::Warning);
    // Guards and spawns are checked only against the map bounds, never for blocked cells.
    listFile<Guard>("GuardList.txt", ReadGuards, [this](const Guard& g) {
        checkPlace(g, g.map, g.x, g.y, nullptr, Severity::Error, u8("守卫 ") + show(g.name));
    }, Severity::Warning);
    listFile<StartPoint>("StartPoint.txt", ReadStartPoints, [this](const StartPoint& p) {
        checkPlace(p, p.map, p.x, p.y, "startpoint.blocked", Severity::Error, u8("出生点"));
    }, Severity::Warning);
    // MapQuest and MiniMap lines only need their map to be defined; an undefined one is a warning.
    listFile<MapQuest>("MapQuest.txt", ReadMapQuests, [this](const MapQuest& q) {
        known(q, q.map, Severity::Warning);
    }, Severity::Warning);
    listFile<MiniMap>("MiniMap.txt", ReadMiniMaps, [this](const MiniMap& m) {
        known(m, m.map, Severity::Warning);
    }, Severity::Warning);

    answerWalkQuestions();

    // Findings of one file in line order, the files in the order they were read.
    QHash<QString, int> fileOrder;
    // Gives each file its rank in reading order; a file read twice keeps its later rank.
    for (const QString& path : std::as_const(m_result.filesRead))
        fileOrder.insert(path, int(fileOrder.size()));
    std::stable_sort(m_result.findings.begin(), m_result.findings.end(),
                     [&fileOrder](const Finding& a, const Finding& b) {
                         // A path not in filesRead gets rank 0 and sorts with the first file.
                         const int fa = fileOrder.value(a.path), fb = fileOrder.value(b.path);
                         return fa != fb ? fa < fb : a.line < b.line;
                     });
    // Moving out leaves m_result empty, one more reason run is to be called only once.
    return std::move(m_result);
}

} // namespace

// Counts only Error findings; warnings are every other finding.
int WorldCheck::errors() const
{
    return int(std::count_if(findings.cbegin(), findings.cend(),
                             [](const Finding& f) { return f.severity == Severity::Error; }));
}

int WorldCheck::warnings() const
{
    return int(findings.size()) - errors();
}

WorldCheck CheckWorld(const QString& versionPath, const std::function<bool()>& cancelled)
{
    // A refused check has no findings, and WorldSummary shows only its refusal.
    WorldCheck refused;
    const QString root = paths::resolveExisting(versionPath);
    // The version path may be in native or "\" form; resolveExisting gives an existing path or an
    // empty one.
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        refused.refusal = u8("版本目录不存在：") + versionPath;
        return refused;
    }
    FolderIndex index;
    // Mir200/Envir and MapInfo.txt are looked up through the folder index instead of being joined
    // as a literal path.
    const QString envir = index.find(root, QStringLiteral("Mir200/Envir"));
    const QString mapInfo = envir.isEmpty() ? QString() : index.find(envir, QStringLiteral("MapInfo.txt"));
    if (mapInfo.isEmpty()) {
        refused.refusal = u8("版本中没有 Mir200\\Envir\\MapInfo.txt：") + versionPath;
        return refused;
    }
    QString mapFolder = index.find(root, QStringLiteral("Mir200/Map"));
    // Without a Map folder the check still runs against a plain joined path, so each defined map
    // then reports its file as missing.
    if (mapFolder.isEmpty())
        mapFolder = QDir(root).filePath(QStringLiteral("Mir200/Map"));
    Checker checker(envir, mapFolder, cancelled);
    QString error;
    std::optional<gamedb::NameList> monsters = gamedb::ReadTableNames(root, gamedb::TableKind::Monsters, &error);
    // Reading the table failing and the table being absent get different reasons; either leaves
    // the spawns' monsters unchecked.
    const QString unchecked = !error.isEmpty() ? u8("未检查刷怪的怪物名称：") + error
                              : !monsters ? u8("版本中没有 Mud2\\DB\\Monster.DB，未检查刷怪的怪物名称")
                                          : QString();
    checker.setMonsters(std::move(monsters), unchecked);
    return checker.run(mapInfo);
}

QList<check::Finding> ToCheckFindings(const QList<filework::Finding>& findings)
{
    // Maps the dotted kind strings of the world findings onto the results list's kinds; every kind
    // not named falls through to WorldLineMalformed.
    auto kindOf = [](const QString& id) {
        if (id.startsWith(QLatin1String("map.file-missing")) || id == QLatin1String("map.truncated")
            || id == QLatin1String("map.unreadable") || id == QLatin1String("map.unsupported"))
            return check::Kind::MapFileMissing;
        if (id == QLatin1String("map.duplicate"))
            return check::Kind::MapDuplicate;
        if (id == QLatin1String("map.unknown"))
            return check::Kind::MapUnknown;
        if (id == QLatin1String("place.outside"))
            return check::Kind::PlaceOutside;
        // Covers "link.blocked", "npc.blocked" and "startpoint.blocked".
        if (id.endsWith(QLatin1String(".blocked")))
            return check::Kind::PlaceBlocked;
        if (id == QLatin1String("npc.script-missing"))
            return check::Kind::NpcScriptMissing;
        if (id == QLatin1String("monster.unknown"))
            return check::Kind::UnknownMonster;
        return check::Kind::WorldLineMalformed; // "<list>.malformed", "link.malformed", ...
    };
    QList<check::Finding> out;
    out.reserve(findings.size());
    for (const filework::Finding& f : findings) {
        check::Finding c;
        c.line = f.line > 0 ? f.line - 1 : 0;
        c.message = f.message;
        c.kind = kindOf(f.kind);
        // Any severity other than Error becomes a warning, just as warnings() counts them.
        c.severity = f.severity == filework::Finding::Severity::Error ? check::Severity::Error
                                                                     : check::Severity::Warning;
        c.file = f.path;
        out.append(c);
    }
    return out;
}

QString WorldSummary(const WorldCheck& check)
{
    if (!check.refusal.isEmpty())
        return check.refusal;
    // The summary starts with the counts; the optional parts follow, joined with "；", and the
    // cancel mark comes last.
    QString text = u8("世界检查：%1 个错误，%2 个警告").arg(check.errors()).arg(check.warnings());
    if (check.unjudged > 0)
        text += u8("；%1 行所在的地图没有可读的地图文件，坐标未检查").arg(check.unjudged);
    if (!check.monstersUnchecked.isEmpty())
        text += u8("；") + check.monstersUnchecked;
    if (check.cancelled)
        text += u8("（已取消）");
    return text;
}

filework::Job WorldCheckJob(const QString& versionPath)
{
    filework::Job job;
    // One worker and one item: the whole version is a single unit of work.
    job.workers = 1;
    job.list = [versionPath](filework::JobControl& control) {
        control.add(filework::JobItem{versionPath, 0, QVariant()});
    };
    job.work = [](const filework::JobItem& item, filework::JobControl& control) {
        filework::ItemOutcome outcome;
        // The runner's cancel flag is passed through, so cancelling stops the check between files.
        const WorldCheck check = CheckWorld(item.path, [&control] { return control.cancelled(); });
        if (!check.refusal.isEmpty()) {
            outcome.kind = filework::ItemOutcome::Failed;
            outcome.reason = check.refusal;
        }
        // The check is stored even when it failed, so the refusal text is carried in the outcome's
        // value too.
        outcome.value = QVariant::fromValue(check);
        return outcome;
    };
    return job;
}

} // namespace world
