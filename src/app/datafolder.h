// Where the workbench keeps its data. Run from its build tree it keeps today's habit of the
// folder it was started in (scripts/run starts it in run/); installed, it keeps it in the user's
// application data folder, as Linux programs do, since the folder it happens to be started in
// (the home folder, from a menu) is nobody's choice. On Windows it lies beside the program, as
// the versions' own tools keep theirs, unless the program was installed under Program Files,
// where a user may not write: there it is the user's AppData folder. KORVANE_RUN_DIR overrides
// all of these.
#pragma once

#include <QString>
#include <QStringList>

namespace datafolder {

enum class Origin {
    Override,  // KORVANE_RUN_DIR
    BuildTree, // the program lies in a CMake build folder
    Installed, // anywhere else: the user's application data folder
    BesideProgram, // Windows, outside Program Files: the program's own folder
};

// Where the system installs programs for every user, on Windows (empty elsewhere).
struct WindowsFolders {
    bool besideProgram = false;         // true on Windows
    QStringList programFiles;           // %ProgramFiles%, %ProgramFiles(x86)%, %ProgramW6432%
};

struct Choice {
    QString startDirectory; // the folder that holds "Korvane传奇编辑器" and the material folder
    Origin origin = Origin::Installed;
};

// `programDirectory`: the folder of the running program; `runDirOverride`: KORVANE_RUN_DIR
// (empty when unset); `currentDirectory`: where it was started; `appDataDirectory`: the user's
// application data folder.
Choice choose(const QString& programDirectory, const QString& runDirOverride,
              const QString& currentDirectory, const QString& appDataDirectory,
              const WindowsFolders& windows = {});

// The choice for this process (its environment and QStandardPaths), with the folder created.
// Needs the application object (for the program's folder and name).
Choice forThisRun();

} // namespace datafolder
