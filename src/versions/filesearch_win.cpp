/*
 * Windows half of the search's system calls: a folder level comes from the general folder walker
 * with the non-matching files removed, and a whole file is read through QFile.
 */
#include "versions/filesearch.h"
#include "versions/filesearch_p.h"

#include "common/atomicfile.h"

#include <QFile>

namespace filesearch {
namespace detail {

filework::SplitLevel readLevel(const QString& folder, const QString& pattern)
{
    filework::SplitLevel level = filework::ListLevelSplit(folder);
    // Folders are all kept whatever the pattern, so subfolders are still walked.
    level.files.removeIf([&](const filework::DirEntry& file) {
        return !MatchesWildcard(file.name, pattern);
    });
    return level;
}

} // namespace detail

bool ReadWholeFile(const QString& path, QByteArray& buffer, QString* error, FileStamp* stamp)
{
    buffer.resize(0);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The stamp is taken from the path after opening, before the bytes are read.
    if (stamp)
        *stamp = FileStampOf(path);
    buffer = file.readAll();
    // The buffer was emptied first, so a failed open leaves it empty.
    return file.error() == QFileDevice::NoError;
}

} // namespace filesearch
