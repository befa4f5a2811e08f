/*
 * Reads a version's item, monster and map names, plus the money names in its setup file, and gives
 * the checks and the hint list what they need from them. Read builds a GameNames in which each
 * name kind keeps the name list, an ASCII-uppercased set for case-blind lookups, a hint index and
 * notes. A Stamp records each source file's found path, time and size, so outdated can compare
 * them later. The free functions work on a single script line: fieldsOf splits it into
 * blank-separated fields, and NameArguments uses kCommands to say which field holds which kind of
 * name.
 */
#include "editor/gamenames.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/profilefile.h"
#include "common/u8.h"
#include "gamedb/versiontables.h"
#include "world/worldfiles.h"

#include <QFile>
#include <QFileInfo>

namespace gamenames {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// True only for a non-empty run of digits from `from` to the end. For example, "-12" checked from
// 1 passes, while "-" checked from 1 fails.
bool isDigits(const QByteArray& text, qsizetype from)
{
    if (from >= text.size())
        return false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    }
    return true;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where a command's names stand: its 1-based argument and what it names.
struct CommandArgument {
    const char* command;
    int argument;
    NameKind kind;
};

// A command may appear more than once: MONGENEX names a map in field 1 and a monster in field 4,
// and NameArguments returns both.
constexpr CommandArgument kCommands[] = {
    {"GIVE", 1, NameKind::Item},          {"TAKE", 1, NameKind::Item},
    {"TAKEW", 1, NameKind::Item},         {"CHECKITEM", 1, NameKind::Item},
    {"CHECKITEMW", 1, NameKind::Item},    {"CHECKDURA", 1, NameKind::Item},
    {"CHECKDURAEVA", 1, NameKind::Item},
    {"MONGEN", 1, NameKind::Monster},     {"MOBPLACE", 1, NameKind::Monster},
    {"RECALLMOB", 1, NameKind::Monster},  {"MOVEMOBTO", 1, NameKind::Monster},
    {"MONGENEX", 1, NameKind::Map},       {"MONGENEX", 4, NameKind::Monster},
    {"MAP", 1, NameKind::Map},            {"MAPMOVE", 1, NameKind::Map},
    {"PARAM1", 1, NameKind::Map},         {"MONCLEAR", 1, NameKind::Map},
    {"CLEARMAPMON", 1, NameKind::Map},    {"CHECKMONMAP", 1, NameKind::Map},
    {"CHECKHUM", 1, NameKind::Map},       {"ISONMAP", 1, NameKind::Map},
    {"CHECKRANGEMONCOUNT", 1, NameKind::Map}, {"CHECKMAPHUMANCOUNT", 1, NameKind::Map},
};

bool sameCommand(const QByteArray& field, const char* command)
{
    // The match ignores case and must cover the whole field: "give" matches GIVE, but "GIVEX" does
    // not.
    const qsizetype length = qsizetype(qstrlen(command));
    return field.size() == length && qstrnicmp(field.constData(), command, size_t(length)) == 0;
}

// The fields of a line as byte ranges, up to a comment.
QList<QPair<qsizetype, qsizetype>> fieldsOf(const QByteArray& line)
{
    QList<QPair<qsizetype, qsizetype>> fields;
    qsizetype pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && isBlank(line.at(pos)))
            ++pos;
        // A ';' or "//" at the start of a field ends the line's fields; inside a field they stay
        // part of it.
        if (pos >= line.size() || line.at(pos) == ';'
            || (line.at(pos) == '/' && pos + 1 < line.size() && line.at(pos + 1) == '/'))
            break;
        const qsizetype start = pos;
        while (pos < line.size() && !isBlank(line.at(pos)))
            ++pos;
        // Each field is a [start, end) byte range in the line. For example, "GIVE sword 1" gives
        // (0,4), (5,10) and (11,12).
        fields.append({start, pos});
    }
    return fields;
}

// The common StdMode values and the kind of item each stands for.
QString itemKind(const QString& stdMode)
{
    static const QHash<int, const char*> kinds = {
        {0, "药品"}, {3, "卷轴"}, {4, "技能书"}, {5, "武器"}, {6, "武器"}, {10, "男衣服"},
        {11, "女衣服"}, {15, "头盔"}, {19, "项链"}, {20, "项链"}, {21, "项链"}, {22, "戒指"},
        {23, "戒指"}, {24, "手镯"}, {26, "手镯"}, {25, "护身符/毒药"}, {30, "照明物"},
        {31, "捆装物品"}, {40, "肉"}, {42, "药材"}, {43, "矿石"},
    };
    // An empty StdMode gives just "物品". A value that is not a number or is not in the table is
    // still shown, so "5" gives "武器（StdMode 5）" and "99" gives "物品（StdMode 99）".
    if (stdMode.isEmpty())
        return u8("物品");
    bool ok = false;
    const int mode = stdMode.toInt(&ok);
    const auto it = ok ? kinds.constFind(mode) : kinds.cend();
    return it == kinds.cend() ? u8("物品（StdMode %1）").arg(stdMode)
                              : u8("%1（StdMode %2）").arg(u8(*it), stdMode);
}

// Keys of !Setup.txt whose values name money, and the name each has when the key is missing.
constexpr struct {
    const char* key;
    const char* name;
} kMoneyDefaults[] = {{"GoldName", "金币"}, {"GameGoldName", "元宝"}, {"GamePointName", "游戏点"}};

bool namesMoney(const QByteArray& upperKey)
{
    // This is a plain substring test on the uppercased key, so "GAMEGOLDNAME" and "GOLDNAME" both
    // count as money keys.
    for (const char* word : {"GOLD", "POINT", "DIAMOND", "GLORY", "MONEY", "INGOT"}) {
        if (upperKey.contains(word))
            return true;
    }
    return false;
}

// A value that can be a money name: a short word, not a number, a switch or a file.
bool looksLikeMoneyName(const QByteArray& value)
{
    // Empty values, values longer than 20 bytes and numbers, with or without a leading '-', are
    // rejected.
    if (value.isEmpty() || value.size() > 20 || isDigits(value, value.startsWith('-') ? 1 : 0))
        return false;
    const QByteArray upper = gbktext::AsciiUpper(value);
    if (upper == "TRUE" || upper == "FALSE")
        return false;
    for (char c : value) {
        if (isBlank(c) || c == '.' || c == '\\' || c == '/' || c == ',')
            return false;
    }
    return true;
}

QString show(const QByteArray& gbkText) { return gbk::decode(gbkText); }

} // namespace

QList<NameArgument> NameArguments(const QByteArray& line, bool goodsLine)
{
    const QList<QPair<qsizetype, qsizetype>> fields = fieldsOf(line);
    if (fields.isEmpty())
        return {};
    // In a goods list, the first field is taken as an item name whatever it holds.
    if (goodsLine)
        return {{NameKind::Item, fields[0].first, fields[0].second}};
    QByteArray command = line.mid(fields[0].first, fields[0].second - fields[0].first);
    // A leading '!' on the command is ignored, so "!GIVE" is treated as GIVE.
    if (command.startsWith('!'))
        command.remove(0, 1);
    QList<NameArgument> arguments;
    for (const CommandArgument& c : kCommands) {
        // fields[0] is the command, so argument n is field n, and that field must exist; "GIVE" on
        // its own yields nothing.
        if (c.argument < fields.size() && sameCommand(command, c.command))
            arguments.append({c.kind, fields[c.argument].first, fields[c.argument].second});
    }
    return arguments;
}

bool OpensSection(const QByteArray& line)
{
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line.at(pos)))
        ++pos;
    return pos < line.size() && line.at(pos) == '[';
}

bool OpensGoods(const QByteArray& line)
{
    const QByteArray content = line.trimmed();
    // Only "[goods]" counts, in any case, with nothing but surrounding whitespace; "[goods] ;x"
    // does not count.
    return content.size() == 7 && qstrnicmp(content.constData(), "[goods]", 7) == 0;
}

bool IsName(const QByteArray& argument, NameKind kind)
{
    // An empty argument and "*" are not names, and neither is anything that holds '<', '>', '$',
    // '%', '@' or '"'.
    if (argument.isEmpty() || argument == "*")
        return false;
    for (char c : argument) {
        if (c == '<' || c == '>' || c == '$' || c == '%' || c == '@' || c == '"')
            return false;
    }
    // Plain numbers count as names only for maps, so "MAP 3" is checked but "GIVE 3" is not.
    if (kind != NameKind::Map && isDigits(argument, argument.startsWith('-') ? 1 : 0))
        return false;
    // Registers: one or two letters and a number (N1, S10, M99, HM0).
    qsizetype letters = 0;
    while (letters < argument.size() && isAsciiLetter(argument.at(letters)))
        ++letters;
    // The skip applies only with at most four digits after one or two letters: "N1" and "HM0" are
    // skipped, while "N12345" and "ABC1" count as names.
    if (letters >= 1 && letters <= 2 && isDigits(argument, letters) && argument.size() - letters <= 4)
        return false;
    return true;
}

QString UnknownNameMessage(NameKind kind, const QByteArray& name, const QByteArray& suggestion)
{
    return check::UnknownNameMessage(FindingKind(kind), show(name), show(suggestion));
}

check::Kind FindingKind(NameKind kind)
{
    switch (kind) {
    case NameKind::Item: return check::Kind::UnknownItem;
    case NameKind::Monster: return check::Kind::UnknownMonster;
    case NameKind::Map: return check::Kind::MapUnknown;
    }
    // This is reached only for a value outside the enum.
    return check::Kind::UnknownItem;
}

GameNames::Stamp GameNames::stampOf(const QString& versionPath, const QString& relative)
{
    Stamp stamp;
    stamp.path = relative;
    // An empty `found` marks a file that does not exist. It is still stamped, so if the file
    // appears later the names become outdated.
    stamp.found = paths::resolveExisting(paths::join(versionPath, relative));
    if (!stamp.found.isEmpty()) {
        const QFileInfo info(stamp.found);
        stamp.modified = info.lastModified();
        stamp.size = info.size();
    }
    return stamp;
}

void GameNames::addTo(Kind& kind, const gamedb::NameList& names, int hintKind)
{
    // `present` is set even for an empty list, so has() then reports the kind as read.
    kind.names = names;
    kind.present = true;
    for (const gamedb::NameList::Entry& entry : names.entries()) {
        kind.upper.insert(gbktext::AsciiUpper(entry.name));
        kind.hints.Add(entry.name, hintKind);
    }
}

std::shared_ptr<const GameNames> GameNames::Read(const QString& versionPath)
{
    auto names = std::make_shared<GameNames>();
    names->m_versionPath = versionPath;
    // An empty path gives names with nothing present and no stamps, so they never turn outdated.
    if (versionPath.isEmpty())
        return names;

    for (const gamedb::TableKind table : {gamedb::TableKind::Items, gamedb::TableKind::Monsters}) {
        // The stamp is taken before the read, so a file that changes during the read shows as
        // outdated at the next look.
        names->m_stamps.append(stampOf(versionPath, QStringLiteral("\\Mud2\\DB\\")
                                                        + QLatin1String(gamedb::tableInfo(table).fileName)));
        QString error;
        const std::optional<gamedb::NameList> list = gamedb::ReadTableNames(versionPath, table, &error);
        // An error is kept even when a list came back; skippedNote adds the errors to its note.
        if (!error.isEmpty())
            names->m_errors.append(error);
        if (list)
            names->addTo(table == gamedb::TableKind::Items ? names->m_items : names->m_monsters, *list,
                         table == gamedb::TableKind::Items ? kItemHint : kMonsterHint);
    }

    const Stamp mapInfo = stampOf(versionPath, QStringLiteral("\\Mir200\\Envir\\MapInfo.txt"));
    names->m_stamps.append(mapInfo);
    if (!mapInfo.found.isEmpty()) {
        QFile file(mapInfo.found);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            QList<gamedb::NameList::Entry> maps;
            // Each map is listed under its name, with its title as the explanation that note()
            // shows.
            for (const world::MapDef& def : world::ReadMapInfo(text, mapInfo.found).maps)
                maps.append({def.name, show(def.title)});
            names->addTo(names->m_maps, gamedb::NameList(maps), kMapHint);
            // Some engines read more maps from files a "#include" line names: those are offered
            // as far as they are known, but a map missing here may well be there.
            for (const QByteArray& line : text.split('\n')) {
                if (line.trimmed().toLower().startsWith("#include")) {
                    // With an #include line, the maps count as not present, so has(Map) is false,
                    // and m_mapsIncluded changes the note that skippedNote gives.
                    names->m_maps.present = false;
                    names->m_mapsIncluded = true;
                    break;
                }
            }
        } else {
            names->m_errors.append(u8("无法读取 %1：%2").arg(mapInfo.found, file.errorString()));
        }
    }

    // Money goes where items go (GIVE 金币 1000); its names are known whether or not the
    // version has an item table.
    const Stamp setup = stampOf(versionPath, QStringLiteral("\\Mir200\\!Setup.txt"));
    names->m_stamps.append(setup);
    QByteArray setupText;
    if (!setup.found.isEmpty()) {
        QFile file(setup.found);
        if (file.open(QIODevice::ReadOnly))
            setupText = file.readAll();
    }
    Kind& items = names->m_items;
    // Money names go into the uppercase set, the notes and the hints, but not into the name list,
    // so nearest() never suggests them. A name already known as an item, in any case, is left as
    // it is.
    auto addMoney = [&items](const QByteArray& name, const QByteArray& key) {
        if (items.upper.contains(gbktext::AsciiUpper(name)))
            return;
        items.upper.insert(gbktext::AsciiUpper(name));
        items.notes.insert(name, u8("货币（%1）").arg(QString::fromLatin1(key)));
        items.hints.Add(name, kItemHint);
    };
    QSet<QByteArray> keys;
    for (const ProfileFile::Entry& entry : ProfileFile::entriesIn(setupText)) {
        const QByteArray key = gbktext::AsciiUpper(entry.key);
        // Every key is recorded, money or not, so a default below is skipped whenever its key is
        // present, even when its value was rejected.
        keys.insert(key);
        if (namesMoney(key) && looksLikeMoneyName(entry.value))
            addMoney(entry.value, entry.key);
    }
    for (const auto& money : kMoneyDefaults) {
        if (!keys.contains(gbktext::AsciiUpper(QByteArray(money.key))))
            addMoney(gbk::lit(money.name), money.key);
    }
    return names;
}

const GameNames::Kind& GameNames::namesOf(NameKind kind) const
{
    switch (kind) {
    case NameKind::Item: return m_items;
    case NameKind::Monster: return m_monsters;
    case NameKind::Map: return m_maps;
    }
    return m_items;
}

bool GameNames::has(NameKind kind) const { return namesOf(kind).present; }

bool GameNames::known(NameKind kind, const QByteArray& name) const
{
    const Kind& k = namesOf(kind);
    // Exact bytes are checked first, then a case-blind check runs through the uppercase set, which
    // also holds the money names.
    return k.names.contains(name) || k.upper.contains(gbktext::AsciiUpper(name));
}

QByteArray GameNames::nearest(NameKind kind, const QByteArray& name) const
{
    return namesOf(kind).names.nearest(name);
}

QString GameNames::note(NameKind kind, const QByteArray& name) const
{
    const Kind& k = namesOf(kind);
    // Money notes are checked first; the notes map is filled only with them.
    if (const auto money = k.notes.constFind(name); money != k.notes.cend())
        return *money;
    const gamedb::NameList::Entry* entry = k.names.find(name);
    if (!entry)
        return {};
    switch (kind) {
    case NameKind::Item: return itemKind(entry->explanation);
    case NameKind::Monster: return entry->explanation.isEmpty() ? u8("怪物") : u8("等级 %1").arg(entry->explanation);
    case NameKind::Map: return entry->explanation.isEmpty() ? u8("地图") : entry->explanation;
    }
    return {};
}

QList<HintEntry> GameNames::search(NameKind kind, const QByteArray& query) const
{
    return namesOf(kind).hints.Search(query);
}

QString GameNames::skippedNote() const
{
    QStringList what;
    QStringList files;
    auto missing = [&](NameKind kind, const char* name, const QString& file) {
        if (!has(kind)) {
            what.append(u8(name));
            files.append(file);
        }
    };
    missing(NameKind::Item, "物品", QStringLiteral("Mud2\\DB\\StdItems.DB"));
    missing(NameKind::Monster, "怪物", QStringLiteral("Mud2\\DB\\Monster.DB"));
    // When MapInfo.txt uses #include, the map kind is not present, but instead of the missing-file
    // note it gets its own note below.
    if (!m_mapsIncluded)
        missing(NameKind::Map, "地图", QStringLiteral("Mir200\\Envir\\MapInfo.txt"));
    QStringList notes;
    if (!what.isEmpty()) {
        // For example, with items and monsters both missing: 未检查物品、怪物名称：版本中没有可读的
        // Mud2\DB\StdItems.DB、Mud2\DB\Monster.DB.
        QString note = u8("未检查%1名称：版本中没有可读的 %2").arg(what.join(u8("、")), files.join(u8("、")));
        if (!m_errors.isEmpty())
            note += u8("（%1）").arg(m_errors.join(u8("；")));
        notes.append(note);
    }
    if (m_mapsIncluded)
        notes.append(u8("未检查地图名称：MapInfo.txt 用 #include 引入了其他文件的地图"));
    return notes.join(u8("；"));
}

bool GameNames::outdated() const
{
    // Each call checks every stamped file on disk again; GameNamesSource::current limits how often
    // that happens.
    for (const Stamp& stamp : m_stamps) {
        const Stamp now = stampOf(m_versionPath, stamp.path);
        // Any difference in found path, time or size counts, so a file appearing, vanishing or
        // being rewritten makes the names outdated.
        if (now.found != stamp.found || now.modified != stamp.modified || now.size != stamp.size)
            return true;
    }
    return false;
}

} // namespace gamenames
