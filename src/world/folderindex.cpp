#include "world/folderindex.h"

#include <QDir>
#include <QStringList>

namespace world {

namespace {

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
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        l.exact.insert(name, true);
        l.byKey.insert(asciiUpper(name), name);
    }
    return m_listings.insert(folder, l).value();
}

QString FolderIndex::find(const QString& root, const QString& relative)
{
    QString path = root;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString normalized = relative;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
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
