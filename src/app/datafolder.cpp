/*
 * Picks the folder that holds the program's data, by a fixed precedence: the KORVANE_RUN_DIR
 * override, then the build tree, then (Windows only) the program's own folder when it is outside
 * every Program Files folder, and otherwise the user's application data folder. choose() depends
 * only on its arguments. forThisRun() gathers those arguments from the process environment,
 * QCoreApplication and QStandardPaths, cleans the result and creates the folder.
 */
#include "app/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace datafolder {

namespace {

// The programs of a build land in <build>/bin beside CMake's cache.
bool inBuildTree(const QString& programDirectory)
{
    // True when CMakeCache.txt sits in the parent of the program's folder, which is the
    // <build>/bin layout.
    return QFileInfo::exists(QDir(programDirectory).filePath(QStringLiteral("../CMakeCache.txt")));
}

// Windows paths, compared as Windows does: either separator, any letter case.
bool inside(const QString& path, const QString& folder)
{
    // Backslashes become slashes before cleanPath, so "C:\Program Files\" and "c:/program files"
    // reduce to comparable forms.
    const QString p = QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString f = QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // The folder must match exactly or be followed by '/'. So "C:/Program Files" contains
    // "C:/Program Files/App" but not "C:/Program Files (x86)/App". An empty folder never matches.
    return !f.isEmpty()
        && (p.compare(f, Qt::CaseInsensitive) == 0
            || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'), Qt::CaseInsensitive));
}

} // namespace

Choice choose(const QString& programDirectory, const QString& runDirOverride,
              const QString& currentDirectory, const QString& appDataDirectory,
              const WindowsFolders& windows)
{
    // A relative override is resolved against the current directory: "run" started in /home/u/proj
    // gives /home/u/proj/run.
    if (!runDirOverride.isEmpty())
        return {QDir(currentDirectory).absoluteFilePath(runDirOverride), Origin::Override};
    if (inBuildTree(programDirectory))
        return {currentDirectory, Origin::BuildTree};
    // besideProgram is only true on Windows builds. With an empty programFiles list, none_of is
    // true, so any program folder qualifies.
    if (windows.besideProgram
        && std::none_of(windows.programFiles.cbegin(), windows.programFiles.cend(),
                        [&](const QString& folder) { return inside(programDirectory, folder); }))
        return {programDirectory, Origin::BesideProgram};
    return {appDataDirectory, Origin::Installed};
}

Choice forThisRun()
{
    WindowsFolders windows;
#ifdef Q_OS_WIN
    windows.besideProgram = true;
    // Unset or empty variables are skipped and never join the list.
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty())
            windows.programFiles.append(folder);
    }
#endif
    Choice c = choose(QCoreApplication::applicationDirPath(), qEnvironmentVariable("KORVANE_RUN_DIR"),
                      QDir::currentPath(),
                      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), windows);
    c.startDirectory = QDir::cleanPath(c.startDirectory);
    // The folder, with any missing parents, is created here so that later code can write into it.
    QDir().mkpath(c.startDirectory);
    return c;
}

} // namespace datafolder
