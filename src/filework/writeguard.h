// What the file tools may write over. A tool works in one folder (a version, an unpack target,
// a search folder); a name inside it that is a symbolic link leading out of that folder is not
// written through, and a file marked read-only is not replaced (as Windows refuses to), each
// reported with its reason instead. Reading is not concerned: the search still reads links.
#pragma once

#include <QString>

struct stat;

namespace filework {

class WriteScope {
public:
    // `folder` is the folder being worked on, as given; links in its own path are the user's
    // choice and are resolved once here.
    explicit WriteScope(const QString& folder);
    WriteScope() = default;

    const QString& folder() const { return m_root; }

    // Why the existing entry `path` (a name below the folder) may not be written, or an empty
    // string when it may. A missing path may be written. `info`, when the caller already has
    // it, is the entry's lstat; otherwise it is looked up (one lstat).
    QString refusal(const QString& path, const struct stat* info = nullptr) const;
    // The same for a folder that files are to be written into: a link to a folder outside.
    QString folderRefusal(const QString& path, const struct stat* info = nullptr) const;

    // True when `path` (existing or not) lies inside the folder once the links of its existing
    // part are followed.
    bool contains(const QString& path) const;

    // True when `path`, a symbolic link, leads outside the folder (or nowhere that can be
    // made sure of: a loop, an unreadable link).
    bool linkLeadsOutside(const QString& path) const;

private:
    QString m_root; // canonical, without a trailing "/" (except "/")
};

// The reasons, so callers that check on their own report the same words.
QString ReadOnlyRefusal();
QString LinkOutsideRefusal();

} // namespace filework
