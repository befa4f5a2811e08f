#include "common/atomicfile.h"
#include "common/atomicfile_p.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {

qint64 SystemWrite(int fd, const char* data, qint64 size)
{
    return ::write(fd, data, size_t(size));
}

namespace {


std::atomic<WriteFunction> g_write{&SystemWrite};

int systemFlush(int fd) { return ::fsync(fd); }

std::atomic<FlushFunction> g_flush{&systemFlush};

} // namespace

namespace detail {

WriteFunction currentWrite() { return g_write.load(); }

QString systemReason(int error) { return qt_error_string(error); }

QString withSlashes(const QString& path) { return path; }

} // namespace detail

namespace {

mode_t usualMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

} // namespace

void PrepareUsualMode() { (void)usualMode(); }

void GiveUsualMode(int fd) { (void)::fchmod(fd, usualMode()); }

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

qint64 nanoseconds(const struct timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileStamp stampOf(const struct stat& st)
{
    FileStamp stamp;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = nanoseconds(st.st_mtim);
    stamp.changedNs = nanoseconds(st.st_ctim);
    return stamp;
}

// When the process `pid` started, in seconds since the epoch; -1 when unknown.
qint64 processStart(qint64 pid)
{
    static const qint64 bootTime = [] {
        QFile stat(QStringLiteral("/proc/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& line : stat.readAll().split('\n')) {
            if (line.startsWith("btime "))
                return line.mid(6).trimmed().toLongLong();
        }
        return qint64(-1);
    }();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (bootTime < 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name in brackets may hold spaces; the fields after it are plain. The start
    // time is field 22, the 20th after the name.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (fields.size() < 20 || ticks <= 0)
        return -1;
    return bootTime + fields.at(19).toLongLong() / ticks;
}

// A temporary file of process `pid` last written at `modified` belongs to no running process:
// that process is gone, or the one now holding the id started after the file was written.
bool isStale(qint64 pid, qint64 modified)
{
    if (pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    const qint64 started = processStart(pid);
    return started >= 0 && modified < started;
}

} // namespace

FileStamp FileStampOf(const struct stat& info)
{
    return stampOf(info);
}

FileStamp FileStampOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? stampOf(st) : FileStamp{};
}

FileStamp FileStampOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? stampOf(st) : FileStamp{};
}

namespace atomicfile {

int RemoveStaleTemporaries(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    int removed = 0;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const qint64 pid = atomicfile::detail::ownerOf(entry->d_name);
        struct stat st;
        if (pid == 0 || ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
            || !isStale(pid, qint64(st.st_mtim.tv_sec)))
            continue;
        bool gone = false;
        if (S_ISDIR(st.st_mode)) {
            // A half-made folder (a new server copied beside its final name).
            const QString path = folder + QLatin1Char('/') + QFile::decodeName(entry->d_name);
            gone = QDir(path).removeRecursively();
        } else {
            gone = ::unlinkat(dirFd, entry->d_name, 0) == 0;
        }
        removed += gone ? 1 : 0;
    }
    ::closedir(dir);
    return removed;
}

} // namespace atomicfile

namespace {

// More links than this in a row is taken as a loop, as the kernel does (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Follows a chain of symbolic links to the file that is to be replaced (which need not exist
// yet: a link to a missing file creates that file). A loop gives ELOOP.
bool followLinks(const QString& path, QString* target, int* error)
{
    QString current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (::lstat(encoded(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = current;
            return true;
        }
        QByteArray buffer(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(encoded(current).constData(), buffer.data(),
                                     size_t(buffer.size()));
        if (n < 0) {
            *error = errno;
            return false;
        }
        const QString next = QFile::decodeName(buffer.left(n));
        current = next.startsWith(QLatin1Char('/')) ? next
                                                    : atomicfile::detail::folderOf(current) + QLatin1Char('/') + next;
    }
    *error = ELOOP;
    return false;
}

} // namespace

struct AtomicFileWriter::Impl {
    QString path;
    QString target;     // the file the rename replaces (links followed)
    QString temporary;  // empty when there is none
    AtomicFileWriter::NewFile newFile = AtomicFileWriter::NewFile::Flushed;
    bool replacing = false; // the target existed when the temporary file was made
    FileStamp expected;     // when valid: the target must still be this file at the commit
    bool changed = false;
    int fd = -1;
    int error = 0;      // errno of the first failure
    QString reason;

    bool fail(int code)
    {
        if (error == 0) {
            error = code;
            reason = atomicfile::detail::reasonFor(code);
        }
        return false;
    }

    void closeAndRemove()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!temporary.isEmpty())
            ::unlink(encoded(temporary).constData());
        temporary.clear();
    }

    // The new bytes go to a file without a name in the target's folder (O_TMPFILE), so a
    // process killed before the commit leaves nothing behind; it gets a name only at the
    // commit. Where the file system cannot do that, a hidden temporary name is used.
    bool createTemporary()
    {
        struct stat old;
        replacing = ::stat(encoded(target).constData(), &old) == 0;
        if (replacing && S_ISDIR(old.st_mode))
            return fail(EISDIR);
        // A new file gets 0666 less the umask, as any created file; a replaced file gets its
        // old mode below, after its owner (a change of owner clears set-id bits).
        const mode_t mode = replacing ? 0600 : 0666;
#ifdef O_TMPFILE
        fd = ::open(encoded(atomicfile::detail::folderOf(target)).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno);
#endif
        if (fd < 0 && !openNamed(mode))
            return false;
        if (replacing) {
            struct stat mine;
            if (::fstat(fd, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid)) {
                // Keeps a user's file the user's when root saves it; where the process may not
                // give the file away, the group alone may still be kept.
                if (::fchown(fd, old.st_uid, old.st_gid) != 0)
                    (void)::fchown(fd, uid_t(-1), old.st_gid);
            }
            if (::fchmod(fd, old.st_mode & 07777) != 0) {
                const int code = errno;
                closeAndRemove();
                return fail(code);
            }
        }
        return true;
    }

    QString freshName() const { return atomicfile::TemporarySiblingPath(target); }

    bool openNamed(mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate = freshName();
            fd = ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                temporary = candidate;
                return true;
            }
            if (errno != EEXIST)
                return fail(errno);
        }
        return fail(EEXIST);
    }

    // Gives the unnamed file the name `path`; false with errno set when it cannot (EEXIST when
    // the name is taken).
    bool link(const QString& path) const
    {
        const QByteArray name = encoded(path);
        if (::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)
            return true;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
    }

    // Gives an unnamed file a (temporary) name beside the target, for the rename.
    bool nameUnnamed()
    {
        if (!temporary.isEmpty())
            return true;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate = freshName();
            if (link(candidate)) {
                temporary = candidate;
                return true;
            }
            if (errno != EEXIST)
                return fail(errno);
        }
        return fail(EEXIST);
    }

    // A new file under NewFile::Unflushed: the unnamed file takes the target's name, unflushed,
    // unless the name was taken meanwhile. Returns whether that is done with (committed, or
    // failed for a reason other than the taken name); false leaves the flushed commit to run.
    bool nameNewFile(bool* committed)
    {
        *committed = false;
        if (newFile != AtomicFileWriter::NewFile::Unflushed || replacing || !temporary.isEmpty()
            || expected.valid())
            return false;
        if (!link(target)) {
            if (errno == EEXIST)
                return false;
            fail(errno);
            closeAndRemove();
            return true;
        }
        const int file = fd;
        fd = -1;
        if (::close(file) != 0) {
            fail(errno);
            ::unlink(encoded(target).constData());
            return true;
        }
        *committed = true;
        return true;
    }
};

AtomicFileWriter::AtomicFileWriter(const QString& path, NewFile newFile) : m_impl(new Impl)
{
    m_impl->path = path;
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
    int code = 0;
    bool ok = d.path.isEmpty() ? d.fail(ENOENT) : followLinks(d.path, &d.target, &code);
    if (ok) {
        atomicfile::RemoveStaleTemporariesOnce(atomicfile::detail::folderOf(d.target));
        ok = d.createTemporary();
    } else if (code)
        d.fail(code);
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
    bool committed = false;
    if (ok && d.nameNewFile(&committed)) {
        if (!committed && errorText)
            *errorText = d.reason;
        return committed;
    }
    const atomicfile::FlushFunction flush = atomicfile::g_flush.load();
    // Flushed before the rename, so a crash after it never finds the new name holding
    // blocks the disk had not written yet.
    if (ok && flush(d.fd) != 0)
        ok = d.fail(errno);
    if (ok)
        ok = d.nameUnnamed();
    if (ok) {
        const int fd = d.fd;
        d.fd = -1;
        if (::close(fd) != 0)
            ok = d.fail(errno);
    }
    if (ok && d.expected.valid() && FileStampOf(d.target) != d.expected) {
        d.changed = true;
        d.error = ESTALE;
        d.reason = atomicfile::detail::changedReason();
        ok = false;
    }
    if (ok && ::rename(encoded(d.temporary).constData(), encoded(d.target).constData()) != 0)
        ok = d.fail(errno);
    if (!ok) {
        d.closeAndRemove();
        if (errorText)
            *errorText = d.reason;
        return false;
    }
    d.temporary.clear();
    // The rename itself is made durable by flushing the folder that holds the name.
    const int dir = ::open(encoded(atomicfile::detail::folderOf(d.target)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)flush(dir);
        ::close(dir);
    }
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
