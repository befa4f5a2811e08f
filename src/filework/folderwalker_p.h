// The one call of the folder walker that asks the system (folderwalker_posix.cpp,
// folderwalker_win.cpp); the order, the case rules and the walk are shared.
#pragma once

#include "filework/folderwalker.h"

namespace filework::detail {

// Appends the entries of the existing folder `found` ("." and ".." left out, hidden ones
// included) in whatever order the system gives; files' sizes only when `withSizes` (links and
// entries of unknown kind are always looked through). False when the folder cannot be read.
bool listFolder(const QString& found, bool withSizes, QList<DirEntry>* entries);

} // namespace filework::detail
