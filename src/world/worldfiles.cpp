/*
 * Parses the GBK bytes of the world list files into records. eachLine hands every non-empty
 * content line, with its 1-based number, to a lambda for each file. The lambda splits the line
 * with text::Fields, fills a record stamped by at<> with path and line, and appends either the
 * record or a BadLine built by bad(). readPlace reads the map-x-y triple shared by the lists that
 * stand on a cell, and optionalInt fills trailing numbers only when their field exists. MapQuest
 * and MiniMap lines are taken as they come and never produce a BadLine.
 */
#include "world/worldfiles.h"

#include "common/gbktext.h"
#include "common/u8.h"
#include "world/worldtext.h"

namespace world {

namespace {

using text::Fields;
using text::ToInt;

// Flags after a map definition: blank-separated, but a flag's arguments in parentheses may
// hold blanks of their own ("CHECKQUEST(1 2)").
QList<QByteArray> mapFlags(const QByteArray& text)
{
    QList<QByteArray> flags;
    QByteArray current;
    int depth = 0;
    // For example, "SAFE MUSIC(3) CHECKQUEST(1 2) ;x" gives "SAFE", "MUSIC(3)" and "CHECKQUEST(1
    // 2)": the blank inside the parentheses is kept, and the ";" at depth 0 ends the flags.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // A byte of 0x80 or more starts a double-byte GBK character; the character and its next
        // byte are copied together, without testing the second byte as a separator.
        if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
            continue;
        }
        // A ";" inside parentheses is kept as part of the flag, while one outside them ends the
        // list.
        if (c == ';' && depth == 0)
            break;
        if ((c == ' ' || c == '\t') && depth == 0) {
            if (!current.isEmpty())
                flags.append(current);
            current.clear();
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        current += c;
    }
    if (!current.isEmpty())
        flags.append(current);
    return flags;
}

BadLine bad(const QString& path, int line, const char* kind, const char* reason)
{
    BadLine b;
    b.path = path;
    b.line = line;
    b.kind = QString::fromLatin1(kind);
    b.reason = u8(reason);
    return b;
}

template <class Record>
Record at(const QString& path, int line)
{
    Record r;
    r.path = path;
    r.line = line;
    return r;
}

// "map x y" from the first three fields; false when x or y is no number.
bool readPlace(const QList<QByteArray>& fields, qsizetype first, Placed* placed)
{
    // The place takes fields first, first+1 and first+2; too few fields makes the line bad.
    if (fields.size() < first + 3)
        return false;
    placed->map = fields.at(first);
    // The map is stored before the numbers are read, so it is set even when false is returned.
    return ToInt(fields.at(first + 1), &placed->x) && ToInt(fields.at(first + 2), &placed->y);
}

void optionalInt(const QList<QByteArray>& fields, qsizetype index, int* value)
{
    // A missing trailing field leaves the record's default of 0.
    if (index < fields.size())
        ToInt(fields.at(index), value);
}

bool readMapDef(const QByteArray& content, MapDef* def)
{
    // The search for "]" starts after the leading "[" the caller has already seen.
    const qsizetype close = text::FindAscii(content, ']', 1);
    if (close < 0)
        return false;
    const QList<QByteArray> inside = Fields(content.mid(1, close - 1));
    if (inside.isEmpty())
        return false;
    const QByteArray& first = inside.at(0);
    const qsizetype bar = text::FindAscii(first, '|');
    // For example, "[D001|D002 Title 1] SAFE" gives name D001, file D002, title Title, server 1
    // and flags SAFE; without a "|", as in "[D001 Title]", name and file are both D001 and server
    // is empty.
    def->name = bar < 0 ? first : first.left(bar);
    def->file = bar < 0 ? first : first.mid(bar + 1);
    // "[|D002 ...]" or "[D001| ...]" leaves one part empty and makes the line bad.
    if (def->name.isEmpty() || def->file.isEmpty())
        return false;
    def->title = inside.value(1);
    def->server = inside.value(2);
    def->flags = mapFlags(content.mid(close + 1));
    return true;
}

bool readLink(const QByteArray& content, MapLink* link)
{
    // For example, "0 330,330 -> 1 100 100" gives a link from map 0 at 330,330 to map 1 at
    // 100,100.
    const qsizetype arrow = content.indexOf("->");
    if (arrow < 0)
        return false;
    QByteArray right = content.mid(arrow + 2);
    // Only the right side is cut at ";"; the left side is split as it is.
    const qsizetype comment = right.indexOf(';');
    if (comment >= 0)
        right.truncate(comment);
    const QList<QByteArray> from = Fields(content.left(arrow), " \t,");
    const QList<QByteArray> to = Fields(right, " \t,");
    // The left side must have exactly three fields, while extra fields after the target's three
    // are allowed and ignored.
    if (from.size() != 3 || to.size() < 3)
        return false;
    link->fromMap = from.at(0);
    link->toMap = to.at(0);
    return ToInt(from.at(1), &link->fromX) && ToInt(from.at(2), &link->fromY)
           && ToInt(to.at(1), &link->toX) && ToInt(to.at(2), &link->toY);
}

// Runs `readLine` on every line that is not blank or a comment.
template <class Fn>
void eachLine(const QByteArray& textBytes, Fn readLine)
{
    const QList<QByteArray> lines = text::Lines(textBytes);
    // Line numbers come from the position in the full list of lines, so lines skipped as empty
    // still count in the numbering.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray content = text::Content(lines.at(i));
        if (!content.isEmpty())
            readLine(content, int(i + 1));
    }
}

} // namespace

MapInfoFile ReadMapInfo(const QByteArray& textBytes, const QString& path)
{
    MapInfoFile file;
    eachLine(textBytes, [&](const QByteArray& content, int line) {
        // Each line is one of three kinds: a "[" line is a map definition, a "#" or "//" line is
        // skipped, and anything else must be a link.
        if (content.startsWith('[')) {
            MapDef def = at<MapDef>(path, line);
            if (readMapDef(content, &def))
                file.maps.append(def);
            else
                file.bad.append(bad(path, line, "mapinfo.malformed", "地图定义格式错误，应为：[地图名 地图标题 服务器号] 参数"));
            return;
        }
        // Include lines and the like of some engines are theirs to judge.
        if (content.startsWith('#') || content.startsWith("//"))
            return;
        MapLink link = at<MapLink>(path, line);
        if (readLink(content, &link))
            file.links.append(link);
        else
            file.bad.append(bad(path, line, "link.malformed", "地图连接格式错误，应为：地图 X Y -> 地图 X Y"));
    });
    return file;
}

ListFile<Spawn> ReadMonGen(const QByteArray& textBytes, const QString& path)
{
    ListFile<Spawn> file;
    eachLine(textBytes, [&](const QByteArray& content, int line) {
        const QList<QByteArray> f = Fields(content);
        Spawn s = at<Spawn>(path, line);
        // At least map, x, y and monster are needed; range, count and minutes are optional.
        if (f.size() < 4 || !readPlace(f, 0, &s)) {
            file.bad.append(bad(path, line, "mongen.malformed", "刷怪行格式错误，应为：地图 X Y 怪物 范围 数量 时间"));
            return;
        }
        s.monster = f.at(3);
        optionalInt(f, 4, &s.range);
        optionalInt(f, 5, &s.count);
        optionalInt(f, 6, &s.minutes);
        file.records.append(s);
    });
    return file;
}

ListFile<Merchant> ReadMerchants(const QByteArray& textBytes, const QString& path)
{
    ListFile<Merchant> file;
    eachLine(textBytes, [&](const QByteArray& content, int line) {
        const QList<QByteArray> f = Fields(content);
        Merchant m = at<Merchant>(path, line);
        // The place starts at field 1 because field 0 is the script; the name is field 4.
        if (f.size() < 5 || !readPlace(f, 1, &m)) {
            file.bad.append(bad(path, line, "merchant.malformed", "NPC 行格式错误，应为：脚本 地图 X Y 名字 标识 外观"));
            return;
        }
        m.script = f.at(0);
        m.name = f.at(4);
        optionalInt(f, 5, &m.flag);
        optionalInt(f, 6, &m.appearance);
        file.records.append(m);
    });
    return file;
}

ListFile<Npc> ReadNpcs(const QByteArray& textBytes, const QString& path)
{
    ListFile<Npc> file;
    eachLine(textBytes, [&](const QByteArray& content, int line) {
        const QList<QByteArray> f = Fields(content);
        Npc n = at<Npc>(path, line);
        // The type must be a number, and the place then starts at field 2.
        if (f.size() < 5 || !ToInt(f.at(1), &n.type) || !readPlace(f, 2, &n)) {
            file.bad.append(bad(path, line, "npcs.malformed", "NPC 行格式错误，应为：名字 类型 地图 X Y 标识 外观"));
            return;
        }
        n.name = f.at(0);
        optionalInt(f, 5, &n.flag);
        optionalInt(f, 6, &n.appearance);
        file.records.append(n);
    });
    return file;
}

ListFile<Guard> ReadGuards(const QByteArray& textBytes, const QString& path)
{
    ListFile<Guard> file;
    eachLine(textBytes, [&](const QByteArray& content, int line) {
        const qsizetype colon = content.indexOf(':');
        // Blanks, commas and brackets all separate fields before the ":", so "G D001 [10,20]" and
        // "G D001 10, 20" both give exactly four fields.
        const QList<QByteArray> f = Fields(colon < 0 ? content : content.left(colon), " \t,[]");
        Guard g = at<Guard>(path, line);
        if (f.size() != 4 || !readPlace(f, 1, &g)) {
            file.bad.append(bad(path, line, "guard.malformed", "守卫行格式错误，应为：名字 地图 [X,Y] : 方向"));
            return;
        }
        g.name = f.at(0);
        if (colon >= 0)
            optionalInt(Fields(content.mid(colon + 1)), 0, &g.direction);
        file.records.append(g);
    });
    return file;
}

ListFile<StartPoint> ReadStartPoints(const QByteArray& textBytes, const QString& path)
{
    ListFile<StartPoint> file;
    eachLine(textBytes, [&](const QByteArray& content, int line) {
        StartPoint p = at<StartPoint>(path, line);
        // Commas also separate fields, so "D001 10,20" reads like "D001 10 20"; fields after y are
        // ignored.
        if (!readPlace(Fields(content, " \t,"), 0, &p)) {
            file.bad.append(bad(path, line, "startpoint.malformed", "出生点行格式错误，应为：地图 X Y"));
            return;
        }
        file.records.append(p);
    });
    return file;
}

ListFile<MapQuest> ReadMapQuests(const QByteArray& textBytes, const QString& path)
{
    ListFile<MapQuest> file;
    eachLine(textBytes, [&](const QByteArray& content, int line) {
        QList<QByteArray> f = Fields(content);
        MapQuest q = at<MapQuest>(path, line);
        // Every line becomes a record, the first field being the map and the rest kept unread.
        q.map = f.takeFirst();
        q.fields = f;
        file.records.append(q);
    });
    return file;
}

ListFile<MiniMap> ReadMiniMaps(const QByteArray& textBytes, const QString& path)
{
    ListFile<MiniMap> file;
    eachLine(textBytes, [&](const QByteArray& content, int line) {
        const QList<QByteArray> f = Fields(content);
        MiniMap m = at<MiniMap>(path, line);
        // The index stays 0 when it is missing.
        m.map = f.at(0);
        optionalInt(f, 1, &m.index);
        file.records.append(m);
    });
    return file;
}

QByteArray MerchantScript(const Merchant& merchant)
{
    // For example, script "\shop/a" on map "3" becomes "shop\a", giving "Market_Def\shop\a-3.txt".
    QByteArray script = gbktext::ReplaceAll(merchant.script, "/", "\\");
    while (script.startsWith('\\'))
        script.remove(0, 1);
    return "Market_Def\\" + script + '-' + merchant.map + ".txt";
}

QByteArray NpcScript(const Npc& npc)
{
    // Name and map are joined as they are written; for example, name "Guide" on map "0" gives
    // "Npc_def\Guide-0.txt".
    return "Npc_def\\" + npc.name + '-' + npc.map + ".txt";
}

} // namespace world
