// Symbolic links for tests, made through the standard library so the tests build everywhere;
// Windows gives the right to make them only to administrators, so tests of links skip there.
#pragma once

#include <QString>

#include <filesystem>
#include <system_error>

// A link at `path` to `target` (relative to the link's folder unless absolute).
inline bool makeLink(const QString& target, const QString& path)
{
    std::error_code error;
    std::filesystem::create_symlink(std::filesystem::path(target.toStdU16String()),
                                    std::filesystem::path(path.toStdU16String()), error);
    return !error;
}
