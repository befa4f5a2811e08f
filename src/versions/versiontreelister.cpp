#include "versions/versiontreelister.h"

#include "common/paths.h"
#include "filework/folderwalker.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

// The order Windows lists a folder in; names that differ only on a case-sensitive file system
// keep one fixed order between them.
void sortAsWindowsLists(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = filework::CompareWindowsNames(a, b);
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace

FolderLevel ListFolderLevel(const QString& folder)
{
    FolderLevel level;
    const QString real = paths::resolveExisting(folder);
    if (real.isEmpty())
        return level;
#ifdef Q_OS_UNIX
    // readdir keeps the file system's own order and names each entry's type, so only links
    // and file systems that do not say cost a look-up.
    const QByteArray encoded = QFile::encodeName(real);
    DIR* dir = opendir(encoded.constData());
    if (!dir)
        return level;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        bool isDir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            isDir = fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        (isDir ? level.folders : level.files).append(QFile::decodeName(name));
    }
    closedir(dir);
#else
    QDirIterator it(real, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        (info.isDir() ? level.folders : level.files).append(info.fileName());
    }
#endif
    sortAsWindowsLists(level.folders);
    sortAsWindowsLists(level.files);
    return level;
}
