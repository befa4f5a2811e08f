#include "versions/skeleton.h"

#include "common/atomicfile.h"

#include <QFile>

// The resource lives in a static library; naming it here keeps it linked in.
static void initSkeletonResource() { Q_INIT_RESOURCE(skeleton); }

namespace versions {

QByteArray SkeletonArchive()
{
    static const QByteArray bytes = [] {
        initSkeletonResource();
        QFile file(QStringLiteral(":/skeleton/MirServer.zip"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

bool WriteSkeletonArchive(const QString& path, QString* error)
{
    const QByteArray bytes = SkeletonArchive();
    if (bytes.isEmpty()) {
        if (error)
            *error = QString::fromUtf8("程序内的空服务端压缩包缺失");
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

} // namespace versions
