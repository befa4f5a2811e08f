#include "editor/diskstamp.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

DiskStamp DiskStamp::read(const QString& nativePath)
{
    DiskStamp stamp;
    if (nativePath.isEmpty())
        return stamp;
#ifdef Q_OS_UNIX
    // Two writes within one millisecond, or a file renamed over another, still differ here.
    struct stat st {};
    const QByteArray local = QFile::encodeName(nativePath);
    if (::stat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + qint64(st.st_mtim.tv_nsec);
    stamp.identity = quint64(st.st_ino);
#else
    const QFileInfo info(nativePath);
    if (!info.isFile())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000LL;
#endif
    return stamp;
}
