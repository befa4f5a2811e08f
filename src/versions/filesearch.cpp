#include "versions/filesearch.h"

#include "common/paths.h"
#include "filework/folderwalker.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace filesearch {

namespace {

QChar foldAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

// Classic wildcard walk: on a mismatch go back to the last "*" and let it take one more
// character. Linear in practice, never exponential.
bool matchPlain(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()
            && (pattern[p] == u'?' || foldAscii(pattern[p]) == foldAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool listedBefore(const filework::DirEntry& a, const filework::DirEntry& b)
{
    const int c = filework::CompareWindowsNames(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
}

// One level of `folder` as the search needs it: the subfolders, and only the files whose names
// match `pattern`, each in Windows order. Unlike the general folder walker it asks the system
// for no file's size or details: the entry's type from the folder listing is enough, and a
// version holds ten thousand map and data files nobody searches.
filework::SplitLevel readLevel(const QString& folder, const QString& pattern)
{
    filework::SplitLevel level;
#ifdef Q_OS_UNIX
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
#else
    level = filework::ListLevelSplit(folder);
    level.files.removeIf([&](const filework::DirEntry& file) {
        return !MatchesWildcard(file.name, pattern);
    });
#endif
    return level;
}

bool entersFolder(const filework::DirEntry& entry)
{
    return !entry.name.startsWith(QLatin1Char('.')) && !entry.isSymLink;
}

// The files of one folder, already matched; false when `add` asked to stop.
bool addFiles(const QList<filework::DirEntry>& files, const QString& folder,
              const std::function<bool(const QString&)>& add)
{
    for (const filework::DirEntry& file : files) {
        if (!add(childPath(folder, file.name)))
            return false;
    }
    return true;
}

// Pre-order: each subfolder's files, then (unless it is not entered) its own subfolders, so
// the files come in the order of ListSubfolders without keeping the whole folder list.
bool listBelow(const QList<filework::DirEntry>& subfolders, const QString& folder,
               const QString& pattern, const std::function<bool(const QString&)>& add)
{
    for (const filework::DirEntry& sub : subfolders) {
        const QString path = childPath(folder, sub.name);
        const filework::SplitLevel level = readLevel(path, pattern);
        if (!addFiles(level.files, path, add))
            return false;
        if (entersFolder(sub) && !listBelow(level.folders, path, pattern, add))
            return false;
    }
    return true;
}

// The folder a run starts from, found ignoring ASCII case as a Windows-made version needs;
// everything below it is listed as spelt on disk.
QString startFolder(const QString& folder)
{
    const QString path = NormalizeFolder(folder);
    const QString found = paths::resolveExisting(path);
    return found.isEmpty() ? path : found;
}

} // namespace

bool MatchesWildcard(const QString& name, const QString& pattern)
{
    if (matchPlain(name, pattern))
        return true;
    // Windows lets a trailing ".*" stand for "no extension at all".
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')))
        return matchPlain(name, QStringView(pattern).chopped(2));
    return false;
}

QString NormalizeFolder(const QString& folder)
{
    QString path = QDir::cleanPath(paths::native(folder));
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')) && !QDir(path).isRoot())
        path.chop(1);
    return path;
}

qsizetype ListMatchingFiles(const QString& folder, const QString& pattern, QStringList& files)
{
    const QString path = startFolder(folder);
    addFiles(readLevel(path, pattern).files, path, [&](const QString& file) {
        files.append(file);
        return true;
    });
    return files.size();
}

void ListSubfolders(const QString& folder, QStringList& folders)
{
    const QString path = startFolder(folder);
    for (const filework::DirEntry& sub : readLevel(path, QString()).folders) {
        folders.append(childPath(path, sub.name));
        if (entersFolder(sub))
            ListSubfolders(folders.last(), folders);
    }
}

void ListFiles(const ListSpec& spec, const std::function<bool(const QString&)>& add)
{
    const QString top = startFolder(spec.folder);
    const filework::SplitLevel level = readLevel(top, spec.pattern);
    if (addFiles(level.files, top, add) && spec.subfolders)
        listBelow(level.folders, top, spec.pattern, add);
}

Replacer::Replacer(const QByteArray& find, const QByteArray& replacement)
    : m_exact(find), m_folded(find, true), m_replacement(replacement)
{
}

ReplaceResult Replacer::apply(const char* data, qsizetype size, QByteArray& out) const
{
    if (!m_exact.foundIn(data, size))
        return ReplaceResult::NoMatch;
    // The text ends at a zero byte; writing the text back would cut the file short.
    if (std::memchr(data, 0, static_cast<size_t>(size)))
        return ReplaceResult::HasZeroByte;
    const qsizetype findSize = m_folded.literal().size();
    out.clear();
    out.reserve(size + 64);
    qsizetype done = 0;
    // The text has no zero byte, so each search starts where the last match ended and reads
    // nothing before it: a big script with many matches is gone through once, not once per
    // match.
    for (qsizetype at = m_folded.indexInText(data, size); at >= 0;
         at = m_folded.indexInText(data, size, done, m_folded.endsOnBoundary())) {
        out.append(data + done, at - done);
        out.append(m_replacement);
        done = at + findSize;
    }
    out.append(data + done, size - done);
    return ReplaceResult::Replaced;
}

bool ReadWholeFile(const QString& path, QByteArray& buffer, QString* error, FileStamp* stamp)
{
    buffer.resize(0);
#ifdef Q_OS_UNIX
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
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (stamp)
        *stamp = FileStampOf(path);
    buffer = file.readAll();
    return file.error() == QFileDevice::NoError;
#endif
}

} // namespace filesearch
