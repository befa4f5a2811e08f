#include "versions/versiontreelister.h"

#include "common/paths.h"

#include <QDirIterator>
#include <QFileInfo>

FolderLevel ListFolderLevel(const QString& folder)
{
    FolderLevel level;
    const QString real = paths::resolveExisting(folder);
    if (real.isEmpty())
        return level;
    // Unsorted iteration keeps the file system's own order; the entry type comes from the
    // directory listing itself, so only links cost a look-up.
    QDirIterator it(real, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir())
            level.folders.append(info.fileName());
        else
            level.files.append(info.fileName());
    }
    return level;
}
