#include "filework/folderwalker_p.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace filework::detail {

bool listFolder(const QString& found, bool withSizes, QList<DirEntry>* entries)
{
    // readdir names each entry's type, so a plain entry costs one look-up (for a file's size)
    // and a folder none; only links are looked through.
    DIR* dir = ::opendir(QFile::encodeName(found).constData());
    if (!dir)
        return false;
    const int fd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        DirEntry entry;
        entry.name = QFile::decodeName(name);
        entry.isDir = d->d_type == DT_DIR;
        entry.isSymLink = d->d_type == DT_LNK;
        if (d->d_type != DT_DIR && (withSizes || d->d_type == DT_LNK || d->d_type == DT_UNKNOWN)) {
            struct stat st;
            if (d->d_type == DT_UNKNOWN && ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                entry.isSymLink = S_ISLNK(st.st_mode);
            if (::fstatat(fd, name, &st, 0) == 0) {
                entry.isDir = S_ISDIR(st.st_mode);
                if (!entry.isDir)
                    entry.size = st.st_size;
            }
        }
        entries->append(std::move(entry));
    }
    ::closedir(dir);
    return true;
}

} // namespace filework::detail
