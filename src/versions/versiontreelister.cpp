#include "versions/versiontreelister.h"

#include "filework/folderwalker.h"

FolderLevel ListFolderLevel(const QString& folder)
{
    FolderLevel level;
    const filework::SplitLevel split = filework::ListLevelSplit(folder, nullptr, false);
    level.folders.reserve(split.folders.size());
    for (const filework::DirEntry& entry : split.folders)
        level.folders.append(entry.name);
    level.files.reserve(split.files.size());
    for (const filework::DirEntry& entry : split.files)
        level.files.append(entry.name);
    return level;
}
