#include "editor/diskstamp.h"

#include "common/atomicfile.h"

#include <QFileInfo>

DiskStamp DiskStamp::read(const QString& nativePath)
{
    DiskStamp stamp;
    if (nativePath.isEmpty() || !QFileInfo(nativePath).isFile())
        return stamp;
    // Two writes within one millisecond, or a file renamed over another, still differ here:
    // the time to the nanosecond (100 ns on Windows) and the file's identity.
    const FileStamp file = FileStampOf(nativePath);
    if (!file.valid())
        return stamp;
    stamp.exists = true;
    stamp.size = file.size;
    stamp.modifiedNs = file.modifiedNs;
    stamp.identity = file.inode;
    return stamp;
}
