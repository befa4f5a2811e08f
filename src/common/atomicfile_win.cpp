#include "common/atomicfile.h"
#include "common/atomicfile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <io.h>
#include <windows.h>

namespace atomicfile {
namespace {

int errnoFor(DWORD code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    default: return EIO;
    }
}

std::atomic<WriteFunction> g_write{&SystemWrite};

int systemFlush(int fd)
{
    if (::FlushFileBuffers(HANDLE(::_get_osfhandle(fd))))
        return 0;
    errno = EIO;
    return -1;
}

std::atomic<FlushFunction> g_flush{&systemFlush};

} // namespace

// The writers' files are opened by CreateFileW and carried as C runtime descriptors (the
// interface of both halves); the bytes go through the handle, untranslated.
qint64 SystemWrite(int fd, const char* data, qint64 size)
{
    DWORD written = 0;
    if (!::WriteFile(HANDLE(::_get_osfhandle(fd)), data, DWORD(qMin<qint64>(size, 1 << 30)),
                     &written, nullptr)) {
        errno = errnoFor(::GetLastError());
        return -1;
    }
    return qint64(written);
}

namespace detail {

WriteFunction currentWrite() { return g_write.load(); }

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString withSlashes(const QString& path) { return QDir::fromNativeSeparators(path); }

} // namespace detail

// A file has no mode bits here: its read-only attribute is all there is, and it is not set.
void PrepareUsualMode() {}
void GiveUsualMode(int) {}

void SetWriteFunctionForTests(WriteFunction function)
{
    g_write.store(function ? function : &SystemWrite);
}

void SetFlushFunctionForTests(FlushFunction function)
{
    g_flush.store(function ? function : &systemFlush);
}

} // namespace atomicfile

namespace {

std::wstring wide(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// 100 ns ticks since 1601, as nanoseconds.
qint64 nanoseconds(const FILETIME& t)
{
    return qint64((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
}

FileStamp stampOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return {};
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedNs = nanoseconds(info.ftLastWriteTime);
    FILE_BASIC_INFO basic;
    stamp.changedNs = ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                          ? basic.ChangeTime.QuadPart * 100
                          : stamp.modifiedNs;
    return stamp;
}

// Whether process `pid` is gone, or is a newer one than the writer of a file last written at
// `modifiedNs` (nanoseconds since 1601, as stampOf gives).
bool isStale(qint64 pid, qint64 modifiedNs)
{
    if (pid == qint64(::GetCurrentProcessId()))
        return false;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    FILETIME created, exited, kernel, user;
    DWORD code = 0;
    bool stale = false;
    if (::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE)
        stale = true;
    else if (::GetProcessTimes(process, &created, &exited, &kernel, &user))
        stale = modifiedNs < nanoseconds(created);
    ::CloseHandle(process);
    return stale;
}

} // namespace

FileStamp FileStampOf(const struct stat&)
{
    return {};  // a stat of this system has no file index: callers stamp by handle or path
}

FileStamp FileStampOf(int fd)
{
    return stampOf(HANDLE(::_get_osfhandle(fd)));
}

FileStamp FileStampOf(const QString& path)
{
    HANDLE handle = ::CreateFileW(wide(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileStamp stamp = stampOf(handle);
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    return stamp;
}

namespace atomicfile {

int RemoveStaleTemporaries(const QString& folder)
{
    int removed = 0;
    // No name filter: Qt matches those with a regular expression, whose per-thread JIT stack a
    // MinGW build frees wrongly when a worker thread ends. The prefix is compared here instead.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (!entry.fileName().startsWith(QLatin1String(kTemporaryPrefix)))
            continue;
        const qint64 pid = detail::ownerOf(entry.fileName().toLatin1().constData());
        if (pid == 0)
            continue;
        const FileStamp stamp = FileStampOf(entry.filePath());
        if (!stamp.valid() || !isStale(pid, stamp.modifiedNs))
            continue;
        const bool gone = entry.isDir() ? QDir(entry.filePath()).removeRecursively()
                                        : QFile::remove(entry.filePath());
        removed += gone ? 1 : 0;
    }
    return removed;
}

} // namespace atomicfile

struct AtomicFileWriter::Impl {
    QString path;
    QString temporary;  // empty when there is none
    AtomicFileWriter::NewFile newFile = AtomicFileWriter::NewFile::Flushed;
    bool replacing = false;
    FileStamp expected;
    bool changed = false;
    int fd = -1;
    int error = 0;
    QString reason;

    bool fail(int code)
    {
        if (error == 0) {
            error = code;
            reason = atomicfile::detail::reasonFor(code);
        }
        return false;
    }

    bool failSystem(DWORD code)
    {
        if (error == 0) {
            error = atomicfile::errnoFor(code);
            reason = error == ENOSPC ? atomicfile::detail::reasonFor(error) : qt_error_string(int(code));
        }
        return false;
    }

    void closeAndRemove()
    {
        if (fd >= 0)
            ::_close(fd);
        fd = -1;
        if (!temporary.isEmpty())
            ::DeleteFileW(wide(temporary).c_str());
        temporary.clear();
    }

    bool createTemporary()
    {
        const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
        replacing = attributes != INVALID_FILE_ATTRIBUTES;
        if (replacing && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return fail(EISDIR);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate = atomicfile::TemporarySiblingPath(path);
            HANDLE handle = ::CreateFileW(wide(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle == INVALID_HANDLE_VALUE) {
                const DWORD code = ::GetLastError();
                if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)
                    return failSystem(code);
                continue;
            }
            fd = ::_open_osfhandle(intptr_t(handle), 0);
            if (fd < 0) {
                ::CloseHandle(handle);
                ::DeleteFileW(wide(candidate).c_str());
                return fail(EMFILE);
            }
            temporary = candidate;
            return true;
        }
        return fail(EEXIST);
    }

    // The temporary file takes the target's name: over an existing file with ReplaceFileW,
    // which keeps the replaced file's attributes and security, else by a move that returns
    // only once the new name is on the disk (unless the file was written unflushed).
    bool moveIntoPlace(bool flushed)
    {
        const std::wstring from = wide(temporary);
        const std::wstring to = wide(path);
        const DWORD attributes = ::GetFileAttributesW(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return fail(EISDIR);  // a folder took the name meanwhile
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                               nullptr, nullptr))
                return true;
            return failSystem(::GetLastError());
        }
        if (::MoveFileExW(from.c_str(), to.c_str(), flushed ? MOVEFILE_WRITE_THROUGH : 0))
            return true;
        return failSystem(::GetLastError());
    }
};

AtomicFileWriter::AtomicFileWriter(const QString& path, NewFile newFile) : m_impl(new Impl)
{
    m_impl->path = QDir::fromNativeSeparators(path);
    m_impl->newFile = newFile;
}

AtomicFileWriter::~AtomicFileWriter()
{
    m_impl->closeAndRemove();
    delete m_impl;
}

bool AtomicFileWriter::open(QString* errorText)
{
    Impl& d = *m_impl;
    d.closeAndRemove();
    d.error = 0;
    d.reason.clear();
    d.changed = false;
    bool ok = d.path.isEmpty() ? d.fail(ENOENT) : true;
    if (ok) {
        atomicfile::RemoveStaleTemporariesOnce(atomicfile::detail::folderOf(d.path));
        ok = d.createTemporary();
    }
    if (!ok && errorText)
        *errorText = d.reason;
    return ok;
}

bool AtomicFileWriter::write(const char* data, qint64 size)
{
    Impl& d = *m_impl;
    if (d.fd < 0)
        return d.error ? false : d.fail(EBADF);
    int code = 0;
    if (!atomicfile::WriteAll(d.fd, data, size, &code)) {
        d.closeAndRemove();
        return d.fail(code);
    }
    return true;
}

bool AtomicFileWriter::commit(QString* errorText)
{
    Impl& d = *m_impl;
    bool ok = d.fd >= 0;
    if (!ok && !d.error)
        d.fail(EBADF);
    const bool flushed = d.newFile == NewFile::Flushed || d.replacing || d.expected.valid();
    // Flushed before the move, so a crash after it never finds the new name holding blocks the
    // disk had not written yet.
    if (ok && flushed && atomicfile::g_flush.load()(d.fd) != 0)
        ok = d.fail(errno);
    if (ok) {
        const int fd = d.fd;
        d.fd = -1;
        if (::_close(fd) != 0)
            ok = d.fail(errno);
    }
    if (ok && d.expected.valid() && FileStampOf(d.path) != d.expected) {
        d.changed = true;
        d.error = EBUSY;
        d.reason = atomicfile::detail::changedReason();
        ok = false;
    }
    if (ok)
        ok = d.moveIntoPlace(flushed);
    if (!ok) {
        d.closeAndRemove();
        if (errorText)
            *errorText = d.reason;
        return false;
    }
    d.temporary.clear();
    return true;
}

void AtomicFileWriter::requireUnchanged(const FileStamp& stamp)
{
    m_impl->expected = stamp;
}

bool AtomicFileWriter::changedMeanwhile() const
{
    return m_impl->changed;
}

void AtomicFileWriter::discard()
{
    m_impl->closeAndRemove();
}

QString AtomicFileWriter::errorText() const
{
    return m_impl->reason;
}
