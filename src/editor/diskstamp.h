// DiskStamp: what a file on disk was when a document read or wrote it (size, modification time
// and, where the system has one, the file's identity), so that a change made by another program
// since then is noticed before the document is written over it.
#pragma once

#include <QString>
#include <QtGlobal>

struct DiskStamp {
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;  // nanoseconds where the system keeps them, else milliseconds * 10^6
    quint64 identity = 0;   // the file's index on its disk (the inode on Linux)

    // The file at `nativePath` as it is now; a missing or unreadable path gives exists == false.
    static DiskStamp read(const QString& nativePath);

    friend bool operator==(const DiskStamp& a, const DiskStamp& b)
    {
        return a.exists == b.exists && a.size == b.size && a.modifiedNs == b.modifiedNs
               && a.identity == b.identity;
    }
    friend bool operator!=(const DiskStamp& a, const DiskStamp& b) { return !(a == b); }
};
