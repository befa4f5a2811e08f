// Path helpers. The program writes paths the way the versions' own files do, with "\";
// these helpers turn them into native paths and find files of Windows-made versions on a
// case-sensitive file system.
#pragma once

#include <QString>

class Platform;

namespace paths {

// "\" becomes "/", the separator Qt works with on every system (Windows takes it too).
QString native(const QString& path);

// The native separator becomes "\" (the form the program shows and compares).
QString windowsStyle(const QString& path);

// Joins a folder and a relative path written with "\" (with or without a leading one).
QString join(const QString& folder, const QString& relative);

// `path` followed by the component `name`, glued with the separator `path` already uses ("/"
// only when it holds "/" and no "\"), for paths that are stored as the user wrote them.
QString appendKeepingStyle(const QString& path, const QString& name);

// Finds an existing file or folder whose path matches `path` component by component,
// ignoring the case of ASCII letters, and returns it spelt as on disk (native form).
// An exact match wins over one that differs in letter case. Empty when nothing exists.
QString resolveExisting(const QString& path);

// Every leading component that exists, spelt as on disk (matched ignoring ASCII case),
// followed by the remaining components as given. This is the path to create when
// `path` does not exist yet, so no differently-cased twin folder appears beside a real one.
QString resolveExistingPrefix(const QString& path);

// True when `path`, matched ignoring ASCII case, exists.
inline bool existsIgnoringCase(const QString& path) { return !resolveExisting(path).isEmpty(); }

} // namespace paths

// Makes sure every folder along `path` exists; the whole path is taken as a folder, its last
// component included. Existing folders are matched ignoring ASCII case. True on success.
bool EnsureDirectory(const QString& path);

// Opens a folder with the shell; when it is missing, asks "<path>不存在，是否创建" and on Yes
// creates it with EnsureDirectory and opens it.
void OpenPathOrCreate(Platform& platform, const QString& path);
