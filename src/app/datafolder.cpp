#include "app/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace datafolder {

namespace {

// The programs of a build land in <build>/bin beside CMake's cache.
bool inBuildTree(const QString& programDirectory)
{
    return QFileInfo::exists(QDir(programDirectory).filePath(QStringLiteral("../CMakeCache.txt")));
}

} // namespace

Choice choose(const QString& programDirectory, const QString& runDirOverride,
              const QString& currentDirectory, const QString& appDataDirectory)
{
    if (!runDirOverride.isEmpty())
        return {QDir(currentDirectory).absoluteFilePath(runDirOverride), Origin::Override};
    if (inBuildTree(programDirectory))
        return {currentDirectory, Origin::BuildTree};
    return {appDataDirectory, Origin::Installed};
}

Choice forThisRun()
{
    Choice c = choose(QCoreApplication::applicationDirPath(), qEnvironmentVariable("KORVANE_RUN_DIR"),
                      QDir::currentPath(),
                      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    c.startDirectory = QDir::cleanPath(c.startDirectory);
    QDir().mkpath(c.startDirectory);
    return c;
}

} // namespace datafolder
