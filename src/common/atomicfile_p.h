// What the two halves of the atomic writer share (atomicfile.cpp), and what each half gives
// the shared part (atomicfile_posix.cpp, atomicfile_win.cpp).
#pragma once

#include "common/atomicfile.h"

#include <QString>

namespace atomicfile::detail {

// A temporary name for `name`: ours by its prefix, the owning process's id, a random part.
QString temporaryName(const QString& name);
// The owning process id of one of our temporary names; 0 when the name is not ours.
qint64 ownerOf(const char* name);
// The folder of a path written with "/", "." when it has none.
QString folderOf(const QString& path);
// The message for a failure with errno `error`.
QString reasonFor(int error);
QString changedReason();

// Given by each half: the write call in force, the system's own text for an errno, and a path
// with "/" for each separator of the system ("\" too on Windows).
WriteFunction currentWrite();
QString systemReason(int error);
QString withSlashes(const QString& path);

} // namespace atomicfile::detail
