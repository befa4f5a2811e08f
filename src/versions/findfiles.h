// Find and replace across the files of a version as jobs for the file-work runner: the lister
// gives the files in the order the results are shown, the workers read each file whole and
// search or rewrite it. The same jobs serve the window, the command line and the tests.
#pragma once

#include "filework/jobrunner.h"
#include "versions/filesearch.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace findfiles {

// A file a replacement rewrote, kept so the replacement can be taken back: its bytes before,
// and a digest of the bytes written, to notice a file changed again since.
struct ChangedFile {
    QString path;
    QByteArray oldBytes;
    QByteArray newDigest;
};

// Items carry a run of files (`data` their paths, `bytes` their count, so a progress counts
// files); each outcome is Done, with the paths of the files that contain `find` (GBK bytes,
// exact case) as value. Unreadable files count as empty. A folder that does not exist fails the
// job, saying so (this and the replacement alike).
filework::Job SearchJob(const filesearch::ListSpec& list, const QByteArray& find);

// One file per item (`bytes` 1). A file that holds `find` with its exact case is rewritten
// (beside it, then renamed over it, keeping its permissions): Done with a ChangedFile as value.
// Files without it are Done with an empty value. A file holding a zero byte, a link leading out
// of the folder, or a file another program changed between the read and the rewrite is Skipped;
// an unreadable or read-only file or a failed write Failed, each with the reason; such files
// keep their bytes.
filework::Job ReplaceJob(const filesearch::ListSpec& list, const QByteArray& find,
                         const QByteArray& replacement);

// Puts back the files of a replacement byte for byte: Done when restored, Skipped (with the
// reason) when the file was changed or removed since, Failed when the write failed.
filework::Job UndoJob(const QList<ChangedFile>& changed);

// The files a replacement report says were rewritten, in listing order (what UndoJob takes).
QList<ChangedFile> ChangedFiles(const filework::JobReport& report);
// The files an outcome reports as found (search) or changed (replace), in listing order.
QStringList Hits(const filework::ItemOutcome& outcome);

// Texts from the window arrive as Unicode and are searched as GBK. Returns the first character
// GBK cannot hold, or an empty string when `text` converts (into `gbkBytes`).
QString UnencodableCharacter(const QString& text, QByteArray* gbkBytes = nullptr);

} // namespace findfiles

Q_DECLARE_METATYPE(findfiles::ChangedFile)
