// Finds files of a Windows-made version by names that differ from the disk in ASCII letter case,
// listing each folder once. A world check looks up hundreds of map files and NPC scripts in the
// same few folders; resolving each one alone would list those folders hundreds of times.
#pragma once

#include <QHash>
#include <QString>

namespace world {

class FolderIndex {
public:
    // The native path of `relative` (components separated by "\" or "/") under the existing
    // folder `root`, each component matched ignoring ASCII case, an exact match first. Empty
    // when something along the way is missing, or when a component is ".." (nothing outside
    // `root` is looked at).
    QString find(const QString& root, const QString& relative);

private:
    struct Listing {
        QHash<QString, QString> byKey;  // upper-cased name -> name on disk
        QHash<QString, bool> exact;     // names on disk
    };
    const Listing& listing(const QString& folder);
    QHash<QString, Listing> m_listings;
};

} // namespace world
