// The two calls of the file search that ask the system most often, one half per system
// (filesearch_posix.cpp, filesearch_win.cpp): one folder level as the search needs it, and a
// whole file read.
#pragma once

#include "filework/folderwalker.h"

#include <QString>

namespace filesearch::detail {

// One level of `folder` as the search needs it: the subfolders, and only the files whose names
// match `pattern`, each in Windows order. Unlike the general folder walker it asks the system
// for no file's size or details: the entry's type from the folder listing is enough, and a
// version holds ten thousand map and data files nobody searches.
filework::SplitLevel readLevel(const QString& folder, const QString& pattern);

} // namespace filesearch::detail
