// Where the workbench keeps its data. Run from its build tree it keeps today's habit of the
// folder it was started in (scripts/run starts it in run/); installed, it keeps it in the user's
// application data folder, as Linux programs do, since the folder it happens to be started in
// (the home folder, from a menu) is nobody's choice. KORVANE_RUN_DIR overrides both.
#pragma once

#include <QString>

namespace datafolder {

enum class Origin {
    Override,  // KORVANE_RUN_DIR
    BuildTree, // the program lies in a CMake build folder
    Installed, // anywhere else: the user's application data folder
};

struct Choice {
    QString startDirectory; // the folder that holds "Korvane传奇编辑器" and the material folder
    Origin origin = Origin::Installed;
};

// `programDirectory`: the folder of the running program; `runDirOverride`: KORVANE_RUN_DIR
// (empty when unset); `currentDirectory`: where it was started; `appDataDirectory`: the user's
// application data folder.
Choice choose(const QString& programDirectory, const QString& runDirOverride,
              const QString& currentDirectory, const QString& appDataDirectory);

// The choice for this process (its environment and QStandardPaths), with the folder created.
// Needs the application object (for the program's folder and name).
Choice forThisRun();

} // namespace datafolder
