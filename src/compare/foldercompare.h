// Compares two folder trees (two versions, or any two folders) the way Windows sees them:
// names matched ignoring letter case, each level in Windows order with folders before files.
// A file pair of equal size is compared block by block until the first difference; each file
// is read once. The walk and the reading run on the job runner, so a window shows entries as
// they arrive and the command line gets the same order.
#pragma once

#include "filework/jobrunner.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace compare {

enum class Status {
    Same,       // both sides hold it and (for files) the bytes are equal
    Different,  // sizes or bytes differ, or a file stands against a folder
    LeftOnly,
    RightOnly,
    Error,      // could not be compared; `reason` says why
};

struct CompareEntry {
    QString relative;      // from the roots, native separators; the left spelling where it exists
    QString name;          // the last component of `relative`
    QString leftPath;      // full native path on the left, empty when missing there
    QString rightPath;     // the same on the right
    int depth = 0;         // 0 for entries of the roots
    bool leftIsDir = false;
    bool rightIsDir = false;
    qint64 leftSize = -1;  // -1 when missing or a folder
    qint64 rightSize = -1;
    Status status = Status::Same;
    QString reason;        // for Error, and for a file against a folder

    bool isDir() const { return leftPath.isEmpty() ? rightIsDir : leftIsDir; }
};

struct CompareOptions {
    // Name patterns ("*" and "?", letter case ignored). Files must match one include pattern when
    // any are given; files and folders matching an exclude pattern are left out.
    QStringList include;
    QStringList exclude = defaultExclude();
    bool scriptsOnly = false;  // only "*.txt" and "*.ini" files

    static QStringList defaultExclude();
};

// Roots that cannot be compared: a side missing or not a folder, or both the same folder.
// Empty when the two may be compared; otherwise the reason, for the user.
QString RefuseRoots(const QString& left, const QString& right);

// The job: one item per entry in tree order (each folder before its contents); every outcome is
// Done and carries its CompareEntry in `value`. A folder missing on one side is one entry
// (its contents are not listed). Roots are resolved ignoring letter case; call RefuseRoots first.
filework::Job CompareFoldersJob(const QString& left, const QString& right, const CompareOptions& options);

// The same, run to the end (command line, tests).
QList<CompareEntry> CompareFolders(const QString& left, const QString& right,
                                   const CompareOptions& options = {});

// True when `name` matches the wildcard pattern, ASCII letter case ignored.
bool MatchesPattern(const QString& name, const QString& pattern);

// Compares two files of equal size block by block; false at the first differing block.
// On a read failure returns false and sets `error`.
bool SameContent(const QString& left, const QString& right, QString* error);

// "M", "L", "R", "E" or "" (same): the letter the command line prints.
QString StatusLetter(Status status);

} // namespace compare

Q_DECLARE_METATYPE(compare::CompareEntry)
