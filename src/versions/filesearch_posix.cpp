#include "versions/filesearch.h"
#include "versions/filesearch_p.h"

#include "common/atomicfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesearch {
namespace {

bool listedBefore(const filework::DirEntry& a, const filework::DirEntry& b)
{
    const int c = filework::CompareWindowsNames(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
}

} // namespace

namespace detail {

filework::SplitLevel readLevel(const QString& folder, const QString& pattern)
{
    filework::SplitLevel level;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return level;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        struct stat st {};
        if (type == DT_UNKNOWN && ::fstatat(dirFd, raw, &st, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        filework::DirEntry item;
        item.name = QFile::decodeName(raw);
        item.isSymLink = type == DT_LNK;
        // A link to a folder counts as a folder (listed, never entered).
        item.isDir = type == DT_DIR
                     || (type == DT_LNK && ::fstatat(dirFd, raw, &st, 0) == 0 && S_ISDIR(st.st_mode));
        if (item.isDir)
            level.folders.append(std::move(item));
        else if (MatchesWildcard(item.name, pattern))
            level.files.append(std::move(item));
    }
    ::closedir(dir);
    std::sort(level.folders.begin(), level.folders.end(), listedBefore);
    std::sort(level.files.begin(), level.files.end(), listedBefore);
    return level;
}


} // namespace detail

bool ReadWholeFile(const QString& path, QByteArray& buffer, QString* error, FileStamp* stamp)
{
    buffer.resize(0);
    // Plain system calls: thousands of small scripts are read per run, and QFile's set-up per
    // file costs more than the read itself.
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    // Only regular files: a pipe or device that happens to match the pattern would block the
    // run or never end.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("不是普通文件");
        ::close(fd);
        return false;
    }
    if (stamp)
        *stamp = FileStampOf(st);
    qsizetype capacity = st.st_size > 0 ? st.st_size : 4096;
    qsizetype filled = 0;
    for (;;) {
        // One byte more than the size, so a file that grew is noticed and read on.
        buffer.resize(capacity + 1);
        const ssize_t got = ::read(fd, buffer.data() + filled, capacity + 1 - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            buffer.resize(0);
            return false;
        }
        if (got == 0)
            break;
        const bool shortRead = got < capacity + 1 - filled;
        filled += got;
        // A regular file gives less than asked only at its end: no second call to see it.
        if (shortRead)
            break;
        if (filled == capacity + 1)
            capacity *= 2;
    }
    ::close(fd);
    buffer.resize(filled);
    return true;
}

} // namespace filesearch
