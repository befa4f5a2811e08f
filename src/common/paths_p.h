// The Windows half of the path resolver (paths_win.cpp): there the file system itself matches
// letter case, and only the spelling on disk is asked for.
#pragma once

#include <QString>

namespace paths::detail {

// `path` (existing, with "/") with each component after its root spelt as on disk; the root
// ("C:", "//host/share", "/" or nothing for a relative path) as given.
QString spelledOnDisk(const QString& path);

} // namespace paths::detail
