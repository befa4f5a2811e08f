#include "filework/writeguard.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace filework {
namespace {

// Paths here are Qt's ("C:/Mirserver/Mir200", "//server/share/Mirserver"), compared as the
// file system does: without regard to case.
bool inside(const QString& path, const QString& root)
{
    if (path.compare(root, Qt::CaseInsensitive) == 0)
        return true;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix, Qt::CaseInsensitive);
}

// The canonical form of a path that may not exist yet: its nearest existing folder resolved
// (links and junctions followed), the missing rest appended as written.
QString canonicalPrefix(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    for (;;) {
        const QString found = QFileInfo(existing).canonicalFilePath();
        if (!found.isEmpty())
            return rest.isEmpty() ? found : QDir::cleanPath(found + QLatin1Char('/') + rest);
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0 || existing.endsWith(QLatin1Char(':')))
            return QDir::cleanPath(existing + QLatin1Char('/') + rest);
        rest = rest.isEmpty() ? existing.mid(slash + 1) : existing.mid(slash + 1) + QLatin1Char('/') + rest;
        existing = existing.left(slash);
    }
}

DWORD attributesOf(const QString& path)
{
    return ::GetFileAttributesW(QDir::toNativeSeparators(path).toStdWString().c_str());
}

bool isLink(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

WriteScope::WriteScope(const QString& folder) : m_root(canonicalPrefix(folder)) {}

bool WriteScope::contains(const QString& path) const
{
    return inside(canonicalPrefix(path), m_root);
}

bool WriteScope::linkLeadsOutside(const QString& path) const
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() || !inside(target, m_root);
}

// `info` is a stat of the POSIX side; here the attributes are asked for by name.
QString WriteScope::refusal(const QString& path, const struct stat*) const
{
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return QString();
    if (isLink(attributes) && linkLeadsOutside(path))
        return LinkOutsideRefusal();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_READONLY))
        return ReadOnlyRefusal();
    return QString();
}

QString WriteScope::folderRefusal(const QString& path, const struct stat*) const
{
    if (isLink(attributesOf(path)) && linkLeadsOutside(path))
        return LinkOutsideRefusal();
    return QString();
}

} // namespace filework
