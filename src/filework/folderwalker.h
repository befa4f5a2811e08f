// Lists folders the way Windows lists them, on any file system: entries of a level in the order
// Windows gives (names compared upper-cased), paths matched ignoring ASCII letter case so a
// Windows-made version is found on Linux. The version tree, the copy tools and the search
// across files all take their order from here.
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace filework {

struct DirEntry {
    QString name;         // as on disk
    bool isDir = false;   // a link to a folder counts as a folder
    bool isSymLink = false;
    qint64 size = 0;      // files only
};

} // namespace filework

// A listing of 100,000 entries grows its list many times; a QString moves by its bytes alone,
// so the list may move its entries as bytes too.
Q_DECLARE_TYPEINFO(filework::DirEntry, Q_RELOCATABLE_TYPE);

namespace filework {

// < 0, 0, > 0: the order Windows lists two names of one folder in (upper-cased UTF-16 units).
int CompareWindowsNames(const QString& a, const QString& b);

// One level of `folder` ("." and ".." left out; hidden files included), in Windows order,
// folders and files mixed as Windows lists them. The folder is found ignoring ASCII case.
// A missing or unreadable folder gives an empty list and, when asked, `error` says why.
QList<DirEntry> ListLevel(const QString& folder, QString* error = nullptr);

// The same, split: subfolders first, then files, each in Windows order.
struct SplitLevel {
    QList<DirEntry> folders;
    QList<DirEntry> files;
};
SplitLevel ListLevelSplit(const QString& folder, QString* error = nullptr);
// The same without the files' sizes (left 0), which saves a look-up per file where only the
// names and kinds are shown (the version tree).
SplitLevel ListLevelSplit(const QString& folder, QString* error, bool withSizes);

// A whole tree in pre-order: at each folder its files first (in Windows order), then each
// subfolder (in Windows order) with its own contents. `visit` gets the native path, the path
// relative to `root` (native separators) and the entry; returning false from it for a folder
// skips that folder's contents, `stop` (when given) ends the walk. Links to folders are not
// entered.
struct WalkEntry {
    QString path;
    QString relative;
    DirEntry entry;
};
void WalkTree(const QString& root, const std::function<bool(const WalkEntry&)>& visit,
              const std::function<bool()>& stop = {});

} // namespace filework
