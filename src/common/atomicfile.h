// Whole-file writes that never leave half a file behind: the bytes go to a temporary file in
// the target's folder, are flushed to disk and then renamed over the target, so after a crash
// or a full disk the target holds either its old bytes or the new ones.
#pragma once

#include <QByteArray>
#include <QString>

struct stat;

// What a file was when it was read: the same device and inode, size, modification and change
// time mean nobody has written to it since. An invalid stamp (inode 0) is never matched.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool valid() const { return inode != 0; }
    bool operator==(const FileStamp&) const = default;
};

// The stamp of an open file / of the file a path names (links followed) / of what fstat or
// stat gave; invalid on failure.
FileStamp FileStampOf(int fd);
FileStamp FileStampOf(const QString& path);
FileStamp FileStampOf(const struct stat& info);

// Writes `bytes` to `path` (a native path), replacing the file when it exists and keeping its
// permissions. A symbolic link is followed: the file it points to is replaced. On failure the
// target is left as it was and `errorText`, when given, receives the system's reason.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes,
                         QString* errorText = nullptr);

// The same for a file written in pieces (a copied or extracted file): the pieces go to a
// temporary file beside `path`, commit() renames it over the target (keeping the permissions of
// the file it replaces), and a writer destroyed without commit() removes its temporary file, so
// a cancelled or failed write never leaves half a file under the target's name.
class AtomicFileWriter {
public:
    // How the commit names a file that does not exist yet. Flushed: as a replaced file, its
    // bytes are on the disk before the name appears. Unflushed: it gets its name at once, as
    // any newly made file does, for work that makes thousands of new files (an archive unpacked
    // into a new folder), where waiting for the disk on each costs more than the writing. There
    // are no old bytes to keep: after a power cut such a file may be missing, empty or short,
    // and a cancelled or failed write still leaves nothing. A file that exists at the commit is
    // always replaced flushed.
    enum class NewFile { Flushed, Unflushed };

    explicit AtomicFileWriter(const QString& path, NewFile newFile = NewFile::Flushed);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(QString* errorText = nullptr);
    // The commit replaces the target only while it is still the file `stamp` describes (the
    // one that was read); otherwise it leaves the target alone, fails and changedMeanwhile()
    // says so. Checked right before the rename.
    void requireUnchanged(const FileStamp& stamp);
    bool changedMeanwhile() const;
    bool write(const char* data, qint64 size);
    bool commit(QString* errorText = nullptr);
    void discard();
    // The reason of the last failure.
    QString errorText() const;

private:
    struct Impl;
    Impl* m_impl;
};

namespace atomicfile {

// Temporary files and folders of this program are named ".korvane-tmp-<pid>-<random>-<name>",
// so a leftover of a killed run can be told from the user's files and removed later.
extern const char* const kTemporaryPrefix;

// A fresh path beside `path` (same folder) for a temporary file or folder of this process,
// e.g. a folder filled completely and then renamed to `path`. It is removed as stale by a
// later run once this process is gone.
QString TemporarySiblingPath(const QString& path);

// Removes the temporary files and folders of this program in `folder` that no running process
// owns any more: their process is gone, or is a newer one with the same id. Returns how many
// were removed. The first form looks at each folder once per run (the writers call it before
// they write into a folder); the second always looks.
int RemoveStaleTemporariesOnce(const QString& folder);
int RemoveStaleTemporaries(const QString& folder);

// The call that puts bytes into the temporary file; tests replace it to play a disk that fills
// up part way (a short write, then ENOSPC). nullptr restores the system's write.
using WriteFunction = qint64 (*)(int fd, const char* data, qint64 size);
void SetWriteFunctionForTests(WriteFunction function);
// The system's own write, which a replacement may hand on to.
qint64 SystemWrite(int fd, const char* data, qint64 size);
// Writes all of `data` to `fd` through the call above, again after a short write; false with
// `error` set to the real cause (ENOSPC when a write takes nothing without a reason).
bool WriteAll(int fd, const char* data, qint64 size, int* error);
// Gives the open file `fd` the mode any newly made file gets (0666 less the umask on Linux;
// nothing to do on Windows), for a file first made private while it was written.
// PrepareUsualMode() reads the umask ahead, since reading it sets it for a moment.
void GiveUsualMode(int fd);
void PrepareUsualMode();
// The call that flushes the file or its folder before and after the rename (fsync, or
// FlushFileBuffers on Windows);
// tests count the flushes with it. nullptr restores the system's.
using FlushFunction = int (*)(int fd);
void SetFlushFunctionForTests(FlushFunction function);

} // namespace atomicfile
