#include "versions/versiontreelister.h"

#include "filework/folderwalker.h"

FolderLevel ListFolderLevel(const QString& folder)
{
    FolderLevel level;
    filework::SplitLevel split = filework::ListLevelSplit(folder, nullptr, false);
    // One list, the way the tree's model keeps a level; the names are moved, not copied.
    level.names.reserve(split.folders.size() + split.files.size());
    for (filework::DirEntry& entry : split.folders)
        level.names.append(std::move(entry.name));
    level.folders = level.names.size();
    for (filework::DirEntry& entry : split.files)
        level.names.append(std::move(entry.name));
    return level;
}
