#include "filework/writeguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace filework {
namespace {

// More links than this in a row is a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString canonical(const QString& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), buffer))
        return QString();
    return QFile::decodeName(buffer);
}

bool inside(const QString& path, const QString& root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || (path.startsWith(root) && path.at(root.size()) == QLatin1Char('/'));
}

// Where a chain of links ends, as an absolute path whose folder exists (the last name may be
// missing: writing creates it). Empty on a loop or an unreadable link.
QString finalTarget(const QString& path)
{
    QString current = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            const QString folder = canonical(folderOf(current));
            if (folder.isEmpty())
                return QString();
            const QString name = current.mid(current.lastIndexOf(QLatin1Char('/')) + 1);
            const QString joined = folder == QLatin1String("/") ? folder + name
                                                                : folder + QLatin1Char('/') + name;
            // The end of the chain may be a folder whose own path holds links.
            const QString whole = canonical(joined);
            return whole.isEmpty() ? joined : whole;
        }
        QByteArray buffer(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(QFile::encodeName(current).constData(), buffer.data(),
                                     size_t(buffer.size()));
        if (n < 0)
            return QString();
        const QString next = QFile::decodeName(buffer.left(n));
        current = next.startsWith(QLatin1Char('/')) ? next : folderOf(current) + QLatin1Char('/') + next;
    }
    return QString();
}

} // namespace

// The canonical form of a path that may not exist yet: its nearest existing folder resolved,
// the missing rest appended as written.
static QString canonicalPrefix(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (existing.size() > 1) {
        const QString found = canonical(existing);
        if (!found.isEmpty())
            return rest.isEmpty() ? found : QDir::cleanPath(found + QLatin1Char('/') + rest);
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        rest = rest.isEmpty() ? existing.mid(slash + 1) : existing.mid(slash + 1) + QLatin1Char('/') + rest;
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    return QDir::cleanPath(QStringLiteral("/") + rest);
}

WriteScope::WriteScope(const QString& folder) : m_root(canonicalPrefix(folder)) {}

bool WriteScope::contains(const QString& path) const
{
    return inside(canonicalPrefix(path), m_root);
}

bool WriteScope::linkLeadsOutside(const QString& path) const
{
    const QString target = finalTarget(path);
    return target.isEmpty() || !inside(target, m_root);
}

QString WriteScope::refusal(const QString& path, const struct stat* info) const
{
    struct stat own;
    if (!info) {
        if (::lstat(QFile::encodeName(path).constData(), &own) != 0)
            return QString();
        info = &own;
    }
    struct stat st = *info;
    if (S_ISLNK(st.st_mode)) {
        if (linkLeadsOutside(path))
            return LinkOutsideRefusal();
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return QString(); // a link to a file still to be made, inside the folder
    }
    // The owner's write bit, not access(): run as root, access() allows everything, while the
    // user marked the file read-only to keep it.
    if (!S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR))
        return ReadOnlyRefusal();
    return QString();
}

QString WriteScope::folderRefusal(const QString& path, const struct stat* info) const
{
    struct stat own;
    if (!info) {
        if (::lstat(QFile::encodeName(path).constData(), &own) != 0)
            return QString();
        info = &own;
    }
    if (S_ISLNK(info->st_mode) && linkLeadsOutside(path))
        return LinkOutsideRefusal();
    return QString();
}

} // namespace filework
