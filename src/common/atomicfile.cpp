/*
 * The platform-neutral half of the atomic writer. It pushes bytes through the replaceable write
 * call, builds temporary names beside a target and reads the owning process id back out of them,
 * and prunes stale temporaries once per folder. It also turns errno codes into user messages and
 * offers a one-call whole-file write built on AtomicFileWriter.
 */
#include "common/atomicfile.h"
#include "common/atomicfile_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstring>

namespace atomicfile {

const char* const kTemporaryPrefix = ".korvane-tmp-";

bool WriteAll(int fd, const char* data, qint64 size, int* error)
{
    // Loaded once per call, so every piece of one write goes through the same function even if a
    // test swaps it meanwhile.
    const WriteFunction writeFn = detail::currentWrite();
    while (size > 0) {
        // Cleared so that a failed write which leaves errno at 0 is reported as ENOSPC.
        errno = 0;
        const qint64 n = writeFn(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without a reason means the disk has no room left.
            *error = (n < 0 && errno) ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

QString TemporarySiblingPath(const QString& path)
{
    QString cleaned = detail::withSlashes(path);
    // Trailing slashes go first, so "/a/b/" gives a sibling of "b"; the size check keeps "/"
    // intact.
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    const qsizetype slash = cleaned.lastIndexOf(QLatin1Char('/'));
    // With no slash, slash is -1: left(0) is empty and mid(0) is the whole name, so the result is
    // a bare relative name.
    return cleaned.left(slash + 1) + detail::temporaryName(cleaned.mid(slash + 1));
}

int RemoveStaleTemporariesOnce(const QString& folder)
{
    static QMutex mutex;
    static QSet<QString> looked;
    {
        QMutexLocker lock(&mutex);
        // The folder is recorded before the scan, so a concurrent caller for the same folder
        // returns 0 at once. Folders are compared as exact strings, so "a" and "a/" count as two.
        if (looked.contains(folder))
            return 0;
        looked.insert(folder);
    }
    return RemoveStaleTemporaries(folder);
}

namespace detail {

// The whole stays within the 255 bytes a file name may hold.
QString temporaryName(const QString& name)
{
    QString kept = name;
    while (QFile::encodeName(kept).size() > 200)
        kept.chop(1);
    return QLatin1String(kTemporaryPrefix) + QString::number(QCoreApplication::applicationPid())
        + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 36)
        + QLatin1Char('-') + kept;
}

qint64 ownerOf(const char* name)
{
    const size_t prefix = std::strlen(kTemporaryPrefix);
    if (std::strncmp(name, kTemporaryPrefix, prefix) != 0)
        return 0;
    qint64 pid = 0;
    const char* p = name + prefix;
    // Stops at the first non-digit, or once pid reaches INT_MAX. For example, ".korvane-tmp-123-x"
    // gives 123, while ".korvane-tmp-abc" gives 0.
    for (; *p >= '0' && *p <= '9' && pid < INT_MAX; ++p)
        pid = pid * 10 + (*p - '0');
    return (*p == '-' && pid > 0) ? pid : 0;
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    // For example, "/a" gives "/" and "a/b" gives "a".
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("磁盘已满，没有足够的空间写入文件");
    case ELOOP:
        return QStringLiteral("符号链接形成循环，无法确定要写入的文件");
    case EISDIR:
        return QStringLiteral("目标是一个文件夹");
    default:
        return systemReason(error);
    }
}

QString changedReason() { return QStringLiteral("文件在写入期间被其他程序改动，未改写"); }

} // namespace detail
} // namespace atomicfile

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText)
{
    // If a step fails, the writer's destructor removes the temporary file. write() takes no error
    // pointer, so its reason is copied out here.
    AtomicFileWriter writer(path);
    if (!writer.open(errorText))
        return false;
    if (!writer.write(bytes.constData(), bytes.size())) {
        if (errorText)
            *errorText = writer.errorText();
        return false;
    }
    return writer.commit(errorText);
}
