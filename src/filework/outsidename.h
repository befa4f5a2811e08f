// The one check for names that come from outside the program (archive entries, product titles,
// tree items, dropped names): nothing they say may lead a write outside the folder it belongs in.
#pragma once

#include <QString>

namespace filework {

// A plain file name: not empty, no "/" or "\", not "." or "..", no drive letter ("C:"), no
// zero character. `reason`, when given, says what is wrong. Any ":" and any ".." inside a name
// ("a..b", "...") are refused as well, here and in the path below.
bool IsPlainName(const QString& name, QString* reason = nullptr);

// A relative path inside a folder, with "/" or "\" as separators (archive entries): not
// absolute ("/x", "\x", "\\host"), no drive letter, no component "..", no zero character.
// Returns the path with native separators and empty components dropped ("a//b\c" -> "a/b/c"),
// or an empty string when refused (with `reason`).
QString SafeRelativePath(const QString& path, QString* reason = nullptr);

} // namespace filework
