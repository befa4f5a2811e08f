// AppState: the values kept for the whole run (settings read at start-up and the shared
// objects of the features). The main window owns one and hands parts of it to the features.
#pragma once

#include <QString>

struct AppState {
    QString startDirectory;  // working directory when the main window was created
    QString dataDirectory;   // startDirectory + "/Korvane传奇编辑器"
    QString configFile;      // dataDirectory + "/config.dat"
    QString versionPath;     // VersionPath, no trailing separator
    QString engineKind;      // EngineKind
    QString materialPath;    // MaterialPath (for this run)
};
