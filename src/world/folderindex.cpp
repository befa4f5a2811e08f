/*
 * Resolves a relative path under a root folder one component at a time, matching each against a
 * listing of the folder reached so far: an exact name first, then the name whose ASCII-upper-cased
 * form matches. Listings are kept per folder path for the object's lifetime, so later lookups in
 * the same folders do not list them again, and changes on disk after a folder was first listed are
 * not seen.
 */
#include "world/folderindex.h"

#include "filework/folderwalker.h"

#include <QStringList>

namespace world {

namespace {

// Only a–z are changed, so "mir200" and "MIR200" both become "MIR200" while non-ASCII letters must
// match exactly.
QString asciiUpper(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

} // namespace

const FolderIndex::Listing& FolderIndex::listing(const QString& folder)
{
    auto it = m_listings.constFind(folder);
    if (it != m_listings.cend())
        return it.value();
    Listing l;
    // The walker's listing without sizes reads the folder alone, with no look-up per entry.
    const filework::SplitLevel level = filework::ListLevelSplit(folder, nullptr, false);
    for (const QList<filework::DirEntry>* entries : {&level.folders, &level.files}) {
        for (const filework::DirEntry& entry : *entries) {
            l.exact.insert(entry.name, true);
            // When two names differ only in case, the later insert replaces the earlier key, so a
            // file wins over a folder of the same key.
            l.byKey.insert(asciiUpper(entry.name), entry.name);
        }
    }
    return m_listings.insert(folder, l).value();
}

QString FolderIndex::find(const QString& root, const QString& relative)
{
    QString path = root;
    // A lone "/" is kept so a filesystem root still works; "/a//" becomes "/a".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString normalized = relative;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty components are dropped, so "a//b" reads as "a/b"; a relative path with no components
    // gives an empty result.
    const QStringList parts = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return QString();
        const Listing& l = listing(path);
        QString name;
        // Trying the exact name first means a name present as given is used even when another case
        // variant exists beside it.
        if (l.exact.contains(part))
            name = part;
        else
            name = l.byKey.value(asciiUpper(part));
        if (name.isEmpty())
            return QString();
        path += QLatin1Char('/') + name;
    }
    return path;
}

} // namespace world
