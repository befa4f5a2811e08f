/*
 * Copies one file on Windows into a target through an AtomicFileWriter, in 1 MiB pieces read into
 * a per-thread buffer, then puts the source's last-write time on the finished copy; it also
 * creates single folders. copyOneFile opens the source, records its time, checks an already
 * existing target against the write scope, and only then opens the writer. It either discards the
 * writer on a read, write or cancel outcome, or commits it and restores the time. The per-thread
 * buffer is the only state shared between calls on one thread.
 */
#include "versions/filecopy_p.h"

#include "common/atomicfile.h"
#include "common/u8.h"
#include "common/perthread.h"

#include <QDir>
#include <QFile>

#include <windows.h>

namespace versions::detail {
namespace {

// 1 << 20 is 1,048,576 bytes: both the size of each read and how often a copy looks for
// cancellation.
constexpr qint64 kPiece = 1 << 20;

// Win32 wide calls take backslashes, so the Qt path is turned native before conversion.
std::wstring wide(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// False when the attributes cannot be read; the caller then leaves the copy's own time alone.
bool modifiedTime(const std::wstring& path, FILETIME* time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    *time = data.ftLastWriteTime;
    return true;
}

void setModifiedTime(const std::wstring& path, const FILETIME& time)
{
    // Opened with write-attribute access only, sharing everything, so a reader holding the file
    // does not stop the time change; failure to open just keeps whatever time the commit left.
    HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    ::SetFileTime(file, nullptr, nullptr, &time);
    ::CloseHandle(file);
}

} // namespace

// The outcome carries the source as path, the target as value and the source size at open time as
// bytes, whatever happens after.
ItemOutcome copyOneFile(const QString& source, const QString& target,
                        const filework::WriteScope& scope, JobControl& control)
{
    ItemOutcome outcome;
    outcome.path = source;
    outcome.value = target;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(outcome, u8("无法读取：") + in.errorString());
    outcome.bytes = in.size();
    FILETIME modified{};
    const bool haveTime = modifiedTime(wide(source), &modified);

    // Only a target that already exists is checked against the scope; a link-outside refusal
    // becomes Skipped, any other non-empty refusal a failure.
    const bool targetExists = ::GetFileAttributesW(wide(target).c_str()) != INVALID_FILE_ATTRIBUTES;
    if (targetExists) {
        const QString refused = scope.refusal(target);
        if (!refused.isEmpty()) {
            if (refused == filework::LinkOutsideRefusal()) {
                outcome.kind = ItemOutcome::Skipped;
                outcome.reason = refused;
                return outcome;
            }
            return failed(outcome, refused);
        }
    }
    // A new file has no old bytes to keep safe, so it is not flushed before it gets its name
    // (a copy of a whole server would otherwise wait on the disk for every file).
    AtomicFileWriter writer(target, targetExists ? AtomicFileWriter::NewFile::Flushed
                                                 : AtomicFileWriter::NewFile::Unflushed);
    QString error;
    if (!writer.open(&error))
        return failed(outcome, u8("无法写入：") + error);
    // Grown to one piece the first time a thread copies, then reused as is by every later copy on
    // that thread.
    QByteArray& buffer = PerThread<QByteArray, struct CopyBuffer>();
    if (buffer.size() < kPiece)
        buffer.resize(kPiece);
    for (;;) {
        // Negative means a read error, zero the end of the source.
        const qint64 got = in.read(buffer.data(), kPiece);
        if (got < 0) {
            outcome = failed(outcome, u8("无法读取：") + in.errorString());
            break;
        }
        if (got == 0)
            break;
        if (!writer.write(buffer.constData(), got)) {
            outcome = failed(outcome, u8("无法写入：") + writer.errorText());
            break;
        }
        // Checked only after a full piece: a 2.5 MiB file is checked after pieces one and two,
        // never after its last half piece, and a file under 1 MiB is never cancelled midway.
        if (got == kPiece && control.cancelled()) {
            outcome = cancelledOutcome(outcome);
            break;
        }
    }
    in.close();
    // Any failure or cancel above drops the unfinished write, so the target keeps what it had
    // before.
    if (outcome.kind != ItemOutcome::Done) {
        writer.discard();
        return outcome;
    }
    if (!writer.commit(&error))
        return failed(outcome, u8("无法写入：") + error);
    // Only after the commit does the target hold the new bytes; writing them earlier would replace
    // any time set here.
    if (haveTime)
        setModifiedTime(wide(target), modified);
    return outcome;
}

// Creates one level only; if the parent is missing or the folder already exists, the call fails
// and the system's error text becomes the reason.
bool makeFolder(const QString& path, QString* reason)
{
    if (::CreateDirectoryW(wide(path).c_str(), nullptr))
        return true;
    *reason = QString::fromUtf8("无法创建目录：") + qt_error_string(int(::GetLastError()));
    return false;
}

} // namespace versions::detail
