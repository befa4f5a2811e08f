// Listing one level of a version folder for the version tree: its subfolders, then its files,
// each in the order Windows lists a folder (names compared upper-cased), whatever the file
// system beneath. Runs on any thread.
#pragma once

#include <QString>
#include <QStringList>

struct FolderLevel {
    QStringList names;      // the subfolders ("." and ".." left out), then the files (hidden
                            // and system files included)
    qsizetype folders = 0;  // how many of `names` are subfolders
};

// Lists `folder` (native or "\"-separated; letter case is matched the way Windows does).
// A missing or unreadable folder gives an empty level.
FolderLevel ListFolderLevel(const QString& folder);
