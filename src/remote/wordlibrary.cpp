/*
 * Turns query results into WordEntry lists and applies the rules that work on them.
 * LoadWordLibrary fetches the published entries, appends them with appendRows and sorts them by
 * command length. ForEachOffered then walks that order and hands each entry offered for an engine,
 * with its hint kind, to a callback. filter picks the positions the left pane's model shows, and
 * holdsCommand is the duplicate test used when adding.
 */
#include "remote/wordlibrary.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/pinyin.h"
#include "remote/remotedb.h"
#include "remote/sqlstatements.h"

#include <algorithm>

namespace WordLibraryRules {

void appendRows(RemoteResult& result, WordLibrary& list)
{
    // One row buffer, a copy appended per row: a column the result lacks keeps the value the
    // row before had, as a single buffer does.
    WordEntry row;
    // The loop reads the current row's columns and moves on with nextRow after appending.
    const quint32 count = quint32(result.rowCount());
    list.reserve(list.size() + qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        result.readText("aid", row.aid);
        result.readText("suoshuyinqing", row.engine);
        result.readText("suoshutiaojian", row.kind);
        result.readText("suoshujieshi", row.explanation);
        result.readText("suoshuwenzi", row.command);
        list.append(row);
        result.nextRow();
    }
}

void sortByCommandLength(WordLibrary& library)
{
    std::stable_sort(library.begin(), library.end(), [](const WordEntry& a, const WordEntry& b) {
        // Lengths are in bytes, so a GBK character counts 2; the stable sort puts "GO" before
        // "ADD" and keeps "ADD" and "MOV" in their arrival order.
        return a.command.size() < b.command.size();
    });
}

bool offeredFor(const WordEntry& entry, const QByteArray& engineKind)
{
    static const QByteArray common = gbk::lit("通用");
    // An entry marked "通用" matches every engineKind.
    return entry.engine == engineKind || entry.engine == common;
}

int hintKind(const WordEntry& entry)
{
    if (entry.kind == "3")
        return 3;
    if (entry.kind == "2")
        return 2;
    // Any other value, "1" and the empty text included, gives hint kind 1.
    return 1;
}

bool holdsCommand(const WordLibrary& list, const QByteArray& command)
{
    const QByteArray wanted = gbktext::AsciiUpper(command);
    return std::any_of(list.cbegin(), list.cend(), [&](const WordEntry& e) {
        return gbktext::AsciiUpper(e.command) == wanted;
    });
}

QList<int> filter(const WordLibrary& library, const QByteArray& needle)
{
    QList<int> rows;
    rows.reserve(library.size());
    // Letters typed also find an explanation by the initials of its pinyin ("gm" finds 购买).
    bool asciiNeedle = !needle.isEmpty();
    // A single byte of 0x80 or above, i.e. a GBK character, switches the pinyin test off.
    for (char c : needle)
        asciiNeedle = asciiNeedle && static_cast<unsigned char>(c) < 0x80;
    // Only the pinyin test uses the lower-cased needle; the two IndexOf searches take the needle
    // as typed.
    const QByteArray lowerNeedle = needle.toLower();
    for (int i = 0; i < library.size(); ++i) {
        const WordEntry& e = library.at(i);
        // An empty needle takes every entry; otherwise the command, the explanation and the pinyin
        // initials are tried in that order, and the first hit is enough.
        if (needle.isEmpty() || gbktext::IndexOf(e.command, needle, 0, true) >= 0
            || gbktext::IndexOf(e.explanation, needle, 0, true) >= 0
            || (asciiNeedle && pinyin::PinyinInitials(e.explanation).contains(lowerNeedle)))
            rows.append(i);
    }
    return rows;
}

} // namespace WordLibraryRules

bool LoadWordLibrary(const RemoteSettings& settings, WordLibrary& library)
{
    RemoteDb db(settings);
    if (!db.open())
        return false;
    // The library is cleared only once connected, so an unreachable server leaves it as it was.
    library.clear();
    RemoteResult result = db.query(SqlStatements::publishedWords());
    // With no published rows the result is false, and the library has already been cleared.
    if (result.rowCount() == 0)
        return false;
    WordLibraryRules::appendRows(result, library);
    result.free();
    db.close();
    WordLibraryRules::sortByCommandLength(library);
    return !library.isEmpty();
}

int ForEachOffered(const WordLibrary& library, const QByteArray& engineKind,
                   const std::function<void(const QByteArray&, int)>& add)
{
    // Only entries actually handed to add are counted.
    int handed = 0;
    for (const WordEntry& e : library) {
        if (!WordLibraryRules::offeredFor(e, engineKind))
            continue;
        add(e.command, WordLibraryRules::hintKind(e));
        ++handed;
    }
    return handed;
}
