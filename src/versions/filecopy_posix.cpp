#include "versions/filecopy_p.h"

#include "common/atomicfile.h"
#include "common/u8.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace versions::detail {
namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

constexpr qint64 kPiece = 1 << 20;

enum class NewFile { Copied, Failed, Cancelled, Unsupported };

// A file that does not exist yet: its bytes go to an unnamed file in the target's folder,
// copied by the kernel, and it gets its name only once complete. There are no old bytes to
// keep safe, so nothing is flushed before the name is given (a copy of a whole server would
// otherwise wait on the disk for every file); a failed or cancelled copy leaves nothing.
NewFile copyNewFile(int in, const struct stat& info, const QString& target, JobControl& control,
                    QString* reason)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int out = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (out < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return NewFile::Unsupported;
        *reason = QString::fromUtf8("无法写入：") + systemReason(errno);
        return NewFile::Failed;
    }
    NewFile result = NewFile::Copied;
    bool byKernel = true;
    thread_local QByteArray buffer;
    for (;;) {
        ssize_t moved = -1;
        if (byKernel) {
            moved = ::copy_file_range(in, nullptr, out, nullptr, size_t(8 * kPiece), 0);
            if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                byKernel = false;
                continue;
            }
        } else {
            if (buffer.size() < kPiece)
                buffer.resize(kPiece);
            moved = ::read(in, buffer.data(), kPiece);
            if (moved < 0 && errno == EINTR)
                continue;
            if (moved < 0) {
                *reason = QString::fromUtf8("无法读取：") + systemReason(errno);
                result = NewFile::Failed;
                break;
            }
            // A short write is followed by another, which gives the real cause (a full disk)
            // instead of whatever errno an earlier call left behind.
            int writeError = 0;
            atomicfile::WriteAll(out, buffer.constData(), moved, &writeError);
            if (writeError) {
                *reason = QString::fromUtf8("复制失败：") + systemReason(writeError);
                result = NewFile::Failed;
                break;
            }
        }
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0) {
            *reason = QString::fromUtf8("复制失败：") + systemReason(errno);
            result = NewFile::Failed;
            break;
        }
        if (moved == 0)
            break;
        if (control.cancelled()) {
            result = NewFile::Cancelled;
            break;
        }
    }
    if (result == NewFile::Copied) {
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(out, times);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(out);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, targetName.constData(), AT_SYMLINK_FOLLOW) != 0) {
            *reason = QString::fromUtf8("无法写入：") + systemReason(errno);
            result = errno == EEXIST ? NewFile::Unsupported : NewFile::Failed;
        }
    }
    if (::close(out) != 0 && result == NewFile::Copied) {
        *reason = QString::fromUtf8("无法写入：") + systemReason(errno);
        ::unlink(targetName.constData());
        result = NewFile::Failed;
    }
    return result;
}

} // namespace

// One file over an existing one, written through the atomic writer: the old bytes stay until
// the new ones are safely on disk. Cancelled inside a big file, the temporary file is removed
// and the target stays as it was. The modification time is kept as a Windows copy keeps it.
ItemOutcome copyOneFile(const QString& source, const QString& target, const filework::WriteScope& scope,
                        JobControl& control)
{
    ItemOutcome outcome;
    outcome.path = source;
    outcome.value = target;
    const QByteArray sourceName = QFile::encodeName(source);
    const int in = ::open(sourceName.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(outcome, u8("无法读取：") + systemReason(errno));
    struct stat info {};
    ::fstat(in, &info);
    outcome.bytes = info.st_size;

    struct stat existing {};
    const bool targetExists = ::lstat(QFile::encodeName(target).constData(), &existing) == 0;
    if (targetExists) {
        const QString refused = scope.refusal(target, &existing);
        if (!refused.isEmpty()) {
            ::close(in);
            if (refused == filework::LinkOutsideRefusal()) {
                outcome.kind = ItemOutcome::Skipped;
                outcome.reason = refused;
                return outcome;
            }
            return failed(outcome, refused);
        }
    }
    if (!targetExists && errno == ENOENT) {
        QString reason;
        const NewFile copied = copyNewFile(in, info, target, control, &reason);
        if (copied != NewFile::Unsupported) {
            ::close(in);
            if (copied == NewFile::Cancelled)
                return cancelledOutcome(outcome);
            return copied == NewFile::Copied ? outcome : failed(outcome, reason);
        }
        ::lseek(in, 0, SEEK_SET);
    }
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

    AtomicFileWriter writer(target);
    QString error;
    if (!writer.open(&error)) {
        ::close(in);
        return failed(outcome, u8("无法写入：") + error);
    }
    thread_local QByteArray buffer;
    if (buffer.size() < kPiece)
        buffer.resize(kPiece);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), kPiece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            outcome = failed(outcome, u8("无法读取：") + systemReason(errno));
            break;
        }
        if (got == 0)
            break;
        if (!writer.write(buffer.constData(), got)) {
            outcome = failed(outcome, u8("无法写入：") + writer.errorText());
            break;
        }
        if (got == kPiece && control.cancelled()) {
            outcome = cancelledOutcome(outcome);
            break;
        }
    }
    ::close(in);
    if (outcome.kind != ItemOutcome::Done) {
        writer.discard();
        return outcome;
    }
    if (!writer.commit(&error))
        return failed(outcome, u8("无法写入：") + error);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
    return outcome;
}

// One folder level; on failure `reason` says why.
bool makeFolder(const QString& path, QString* reason)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    *reason = QString::fromUtf8("无法创建目录：") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace versions::detail
