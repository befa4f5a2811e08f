/*
 * Lists folders in Windows order on any file system. readLevel finds the folder ignoring case,
 * lets the platform's listFolder read it, and sorts the entries with listedBefore. ListLevel and
 * ListLevelSplit build on readLevel. WalkTree recurses through ListLevelSplit, visiting files
 * before subfolders. CompareWindowsNames upper-cases UTF-16 units through a 65,536-entry table
 * that is built once.
 */
#include "filework/folderwalker.h"
#include "filework/folderwalker_p.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>


namespace filework {
namespace {

// Upper-cases one UTF-16 unit alone, as the file system's case table does: simple mappings
// only, surrogate halves unchanged. Sorting a level compares names character by character
// many times over, so every unit's upper case is looked up once, into a table of all 65,536.
const char16_t* upperTable()
{
    // A function-local static is built on first use, and C++ makes that initialisation happen once
    // even across threads.
    static const std::unique_ptr<char16_t[]> table = [] {
        auto units = std::make_unique<char16_t[]>(0x10000);
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            const char32_t upper = QChar::isSurrogate(unit) ? unit : QChar::toUpper(unit);
            // A unit whose upper case lies outside the BMP would need two units, so it keeps its
            // own value.
            units[unit] = char16_t(upper <= 0xFFFF ? upper : unit);
        }
        return units;
    }();
    return table.get();
}

// Windows order, and for names equal but for case (possible on Linux) their spelling, so a
// listing never depends on what the system happened to give first.
bool listedBefore(const DirEntry& a, const DirEntry& b)
{
    const int c = CompareWindowsNames(a.name, b.name);
    // "Abc" and "abc" compare equal upper-cased, so their UTF-16 spelling decides, and "Abc" sorts
    // first because 'A' is 0x41 and 'a' is 0x61.
    return c != 0 ? c < 0 : a.name < b.name;
}

QList<DirEntry> readLevel(const QString& folder, QString* error, bool withSizes)
{
    QList<DirEntry> entries;
    const QString found = paths::resolveExisting(folder);
    const QFileInfo info(found);
    if (found.isEmpty() || !info.isDir()) {
        if (error)
            *error = QStringLiteral("找不到文件夹：%1").arg(QDir::toNativeSeparators(folder));
        return entries;
    }
    // Listing a folder needs both read and search (execute) permission; each failure path leaves
    // the list empty.
    if (!info.isReadable() || !info.isExecutable()) {
        if (error)
            *error = QStringLiteral("无法读取文件夹：%1").arg(QDir::toNativeSeparators(found));
        return entries;
    }
    if (!detail::listFolder(found, withSizes, &entries)) {
        if (error)
            *error = QStringLiteral("无法读取文件夹：%1").arg(QDir::toNativeSeparators(found));
        return entries;
    }
    // Cleared on success so a reused error string carries no earlier message.
    if (error)
        error->clear();
    std::sort(entries.begin(), entries.end(), listedBefore);
    return entries;
}

QString joined(const QString& folder, const QString& name)
{
    // Avoids a doubled separator when the folder is a root such as "/" or "C:/".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool walkFolder(const QString& folder, const QString& relative,
                const std::function<bool(const WalkEntry&)>& visit,
                const std::function<bool()>& stop)
{
    // An unreadable subfolder yields empty lists, so the walk skips it and goes on.
    const SplitLevel level = ListLevelSplit(folder);
    const auto entryOf = [&](const DirEntry& entry) {
        const QString rel = relative.isEmpty() ? entry.name : relative + QDir::separator() + entry.name;
        return WalkEntry{QDir::toNativeSeparators(joined(folder, entry.name)), rel, entry};
    };
    for (const DirEntry& file : level.files) {
        if (stop && stop())
            return false;
        // The visitor's answer matters only for folders; files have no contents to skip.
        visit(entryOf(file));
    }
    for (const DirEntry& sub : level.folders) {
        if (stop && stop())
            return false;
        const WalkEntry walkEntry = entryOf(sub);
        // Linked folders are still visited but never entered, which keeps a link back up the tree
        // from looping.
        if (!visit(walkEntry) || sub.isSymLink)
            continue;
        // A stop deep in the tree returns false through every level above it.
        if (!walkFolder(walkEntry.path, walkEntry.relative, visit, stop))
            return false;
    }
    return true;
}

} // namespace

int CompareWindowsNames(const QString& a, const QString& b)
{
    const char16_t* upper = upperTable();
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ua = upper[pa[i]];
        const char16_t ub = upper[pb[i]];
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    // Equal up to the shorter length: the shorter name sorts first, so "ab" comes before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QList<DirEntry> ListLevel(const QString& folder, QString* error)
{
    return readLevel(folder, error, true);
}

SplitLevel ListLevelSplit(const QString& folder, QString* error)
{
    return ListLevelSplit(folder, error, true);
}

SplitLevel ListLevelSplit(const QString& folder, QString* error, bool withSizes)
{
    SplitLevel split;
    QList<DirEntry> entries = readLevel(folder, error, withSizes);
    // Counting first lets both lists reserve their exact sizes before the entries are moved
    // across.
    const qsizetype folders = std::count_if(entries.cbegin(), entries.cend(),
                                            [](const DirEntry& entry) { return entry.isDir; });
    split.folders.reserve(folders);
    split.files.reserve(entries.size() - folders);
    for (DirEntry& entry : entries)
        (entry.isDir ? split.folders : split.files).append(std::move(entry));
    return split;
}

void WalkTree(const QString& root, const std::function<bool(const WalkEntry&)>& visit,
              const std::function<bool()>& stop)
{
    const QString found = paths::resolveExisting(root);
    // Without a visitor the walk would do nothing useful, so it is not started.
    if (found.isEmpty() || !visit)
        return;
    walkFolder(found, QString(), visit, stop);
}

} // namespace filework
