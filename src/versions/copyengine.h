// The copy engine of the version tools: a new server made from a base server, batch update of
// several versions, copies into the material folder and the configuration-copy tools all copy
// files and folder trees through here. The work runs on the file-work layer's job runner (a
// worker thread lists, a pool copies), each file is written atomically, and the final report
// says what was copied, skipped and failed.
#pragma once

#include "filework/jobrunner.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace versions {

// One copy of a file or folder, both full native paths (targets are resolved ignoring ASCII
// case for their existing parts, so a Windows-made version's `mir200/envir` is reused).
// `isDirHint` decides folder/file only when a source does not exist: such a request copies
// nothing and is reported Skipped, naming a missing folder or a missing file.
struct CopyRequest {
    QString source;
    QString target;
    bool isDirHint = false;
    // The folder being worked on (a version): nothing is written outside it, and a symbolic
    // link in it that leads outside is not written through (reported Skipped). Empty: the
    // target itself for a folder, the folder holding it for a file.
    QString within = QString();
};

// A job that runs CopyPathInto for each request in order: missing parents created, a source that
// is a folder copied as a whole tree (files of a folder before its subfolders, each level in
// Windows order), each file written through AtomicFileWriter (no half-written target, ever),
// with the source's modification time, reporting every copied file as Done, a missing source or
// a target that is a link out of the folder as Skipped("...") and a failed or read-only target
// file as Failed(reason). Folders are created while listing, so a folder may exist before the files
// inside it are copied; cancelling stops between files.
filework::Job CopyPathsJob(QList<CopyRequest> requests);

// The same run to the end on the calling thread's pool (command line, tests).
filework::JobReport CopyPathInto(const QString& source, const QString& target);
filework::JobReport CopyFolderTree(const QString& source, const QString& target);

// ItemOutcome::value of a file the new-server copy leaves out by its name (reported Skipped).
extern const QString kLeftOutByRule;

// The new-server copy: every file whose name passes ServerCopyKeepsName, every folder (empty
// ones included), the target folder created as one level (its parent must exist).
filework::Job CopyServerTreeJob(const QString& base, const QString& target);
filework::JobReport CopyServerTree(const QString& base, const QString& target);

// True when `path` is `folder` or lies inside it, both absolute, compared ignoring ASCII case,
// "\" and "/" alike and trailing separators. A tree is never copied into itself.
bool IsSameOrInside(const QString& path, const QString& folder);

// The new-server copy rule on a file name in GBK bytes: a name containing ".dat" (ASCII letters
// without case, matched on character boundaries only) is left out, unless it contains
// "qqwry.dat" (without case).
bool ServerCopyKeepsName(const QByteArray& gbkName);
bool ServerCopyKeepsName(const QString& name);

} // namespace versions
