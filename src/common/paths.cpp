/*
 * Converts paths between "\" and "/" and, on case-sensitive systems, finds how a path is spelt on
 * disk. splitNative cuts a path into a root and its parts, matchEntry picks the directory entry
 * for one part, and walk chains those picks from the root. resolveExisting needs every part to
 * match; resolveExistingPrefix keeps the matched prefix and appends the rest as given. On Windows
 * both go to detail::spelledOnDisk. EnsureDirectory and OpenPathOrCreate use them to create
 * folders beside existing ones in the same case and to open them through Platform.
 */
#include "common/paths.h"

#include "common/platform.h"
#ifdef Q_OS_WIN
#include "common/paths_p.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace paths {

// Qt's own form on every system: Windows takes "/" as well, and the paths the program builds,
// compares and shows then read the same everywhere ("D:/Mirserver/Mir200", "//host/share").
QString native(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString windowsStyle(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return out;
}

QString appendKeepingStyle(const QString& path, const QString& name)
{
    // Mixed separators, or none at all, give "\": "C:/a" gives "C:/a/name" but "a" gives "a\name".
    const bool slashes = path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\'));
    return path + (slashes ? QLatin1Char('/') : QLatin1Char('\\')) + name;
}

QString join(const QString& folder, const QString& relative)
{
    QString f = folder;
    // Trailing separators go, but a lone "/" stays as the root. Example: "D:\M\" joined with "\x"
    // gives "D:/M/x".
    while (f.endsWith(QLatin1Char('\\')) || (f.size() > 1 && f.endsWith(QLatin1Char('/'))))
        f.chop(1);
    QString r = relative;
    while (r.startsWith(QLatin1Char('\\')) || r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    // A folder made only of "\" (or empty) roots the relative part at "/".
    if (f.isEmpty())
        return native(QStringLiteral("\\") + r);
    if (f == QLatin1String("/"))
        return native(QStringLiteral("/") + r);
    return native(f + QLatin1Char('\\') + r);
}

#ifndef Q_OS_WIN  // Windows matches letter case in the file system itself
namespace {

struct Split {
    QString root;          // "/" for absolute paths, "" for relative ones
    QStringList parts;     // the components, without empty ones
};

Split splitNative(const QString& path)
{
    Split s;
    const QString n = native(path);
    if (n.startsWith(QLatin1Char('/')))
        s.root = QStringLiteral("/");
    // SkipEmptyParts makes "a//b/" give just "a" and "b".
    s.parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return s;
}

// The entry of `dir` whose name matches `name` ignoring ASCII case; the exact name first.
QString matchEntry(const QString& dir, const QString& name)
{
    const QString base = dir.isEmpty() ? QStringLiteral(".") : dir;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return name;
    // Tried before listing, so an exact name wins over a case variant and no listing is read when
    // it exists.
    if (QFileInfo::exists(base + QLatin1Char('/') + name))
        return name;
    const QStringList entries =
        QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // Folding ASCII case keeps the length, so entries of another length cannot match.
        if (entry.size() != name.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < entry.size() && same; ++i) {
            QChar a = entry.at(i), b = name.at(i);
            // Only when both characters are ASCII are they compared without case; any other pair
            // must be equal.
            if (a.unicode() < 128 && b.unicode() < 128)
                same = a.toLower() == b.toLower();
            else
                same = a == b;
        }
        if (same)
            return entry;
    }
    return QString();
}

QString glue(const QString& root, const QString& dir, const QString& name)
{
    // An empty dir means the first component, giving "/name" under root "/" or "name" for a
    // relative path.
    if (dir.isEmpty())
        return root + name;
    return dir + QLatin1Char('/') + name;
}

// Walks the components; returns how many matched and the path built from them.
qsizetype walk(const Split& s, QString* built)
{
    QString dir = s.root;
    qsizetype matched = 0;
    for (const QString& part : s.parts) {
        const QString dirForListing = dir.isEmpty() ? QString() : dir;
        const QString entry = matchEntry(dirForListing, part);
        if (entry.isEmpty())
            break;
        // Passing an empty dir while still at the root keeps "/" from doubling into "//name".
        dir = glue(s.root, dir == s.root ? QString() : dir, entry);
        ++matched;
    }
    *built = dir;
    return matched;
}

} // namespace
#endif

QString resolveExisting(const QString& path)
{
    if (path.isEmpty())
        return QString();
#ifdef Q_OS_WIN
    // The file system matches letter case itself; the spelling on disk is asked for by name.
    const QString n = native(path);
    return QFileInfo::exists(n) ? detail::spelledOnDisk(n) : QString();
#else
    if (QFileInfo::exists(native(path)))
        return native(path);
    const Split s = splitNative(path);
    QString built;
    // Any component without a matching entry makes the whole result empty.
    if (walk(s, &built) != s.parts.size())
        return QString();
    return built;
#endif
}

QString resolveExistingPrefix(const QString& path)
{
#ifdef Q_OS_WIN
    return detail::spelledOnDisk(native(path));  // a missing component keeps its spelling
#else
    const Split s = splitNative(path);
    QString built;
    const qsizetype matched = walk(s, &built);
    QString out = built;
    // Components after the first unmatched one keep the given spelling.
    for (qsizetype i = matched; i < s.parts.size(); ++i)
        out = glue(s.root, out == s.root ? QString() : out, s.parts.at(i));
    // A trailing "/" survives, so the result still reads as a folder.
    if (native(path).endsWith(QLatin1Char('/')) && !out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
#endif
}

} // namespace paths

bool EnsureDirectory(const QString& path)
{
    QString p = path;
    // The path always ends in a separator before resolving, so its last component is treated as a
    // folder too.
    if (!p.endsWith(QLatin1Char('\\')))
        p += QLatin1Char('\\');
    const QString target = paths::resolveExistingPrefix(p);
    if (target.isEmpty())
        return false;
    // mkpath creates every missing level and also returns true when the folder already exists.
    return QDir().mkpath(target);
}

void OpenPathOrCreate(Platform& platform, const QString& path)
{
    const QString existing = paths::resolveExisting(path);
    if (!existing.isEmpty()) {
        platform.openPath(existing);
        return;
    }
    const Platform::Answer a = platform.message(
        QDir::toNativeSeparators(path) + QString::fromUtf8("不存在，是否创建"), Platform::defaultCaption(),
        Platform::Buttons::YesNo, Platform::Icon::None);
    if (a != Platform::Answer::Yes)
        return;
    EnsureDirectory(path);
    // Resolved again after creating; if it is still not found, the given path in native form is
    // opened.
    const QString created = paths::resolveExisting(path);
    platform.openPath(created.isEmpty() ? paths::native(path) : created);
}
