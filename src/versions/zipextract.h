// The one routine that unpacks a ZIP archive into a folder: the stored empty server, engine
// packages and the command line all come through here. Archives come from outside, so every
// entry name is checked before anything is written: an absolute name, a drive letter, a ".."
// that climbs out, or a symbolic link is refused and reported, never written. Each file is
// written beside its target and gets the target's name only when complete, so a failed or
// cancelled extraction never leaves half a script; a file it replaces is flushed to disk first,
// a file it adds is not (see AtomicFileWriter::NewFile). Folders are created as needed and
// matched ignoring ASCII case, so an entry "Mir200/Envir/x.txt" lands in an existing
// "mir200/envir". Hostile archives are met before anything is written: entries whose data
// overlap another's are refused, an archive that declares more than the size limit or the free
// space of the target's disk is refused whole, and an entry that inflates past its declared
// size is stopped. A link in the target leading out of it is not written through (Skipped), a
// read-only file is not replaced (Failed). ZIP64 archives are read; an empty one says so.
#pragma once

#include "filework/jobrunner.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

namespace versions {

struct ExtractOptions {
    // Entries up to this size are inflated whole in memory (fast); larger ones are streamed.
    qint64 wholeEntryLimit = qint64(16) << 20;
    // Entries in flight at once; 0: one per core, 1: one after the other. Each file is flushed
    // to disk before it is renamed into place, so a worker mostly waits for the disk; many
    // entries in flight let those flushes overlap (and the whole-entry buffers stay bounded:
    // workers x wholeEntryLimit).
    int workers = 32;
    // The most an archive may unpack to, by what its entries declare; 0: 8 GB or 1,000 times
    // the archive's own size, whichever is smaller. A bigger archive is refused before anything
    // is written, as is one that the target's disk has no room for.
    qint64 sizeLimit = 0;
};

// Unpacks `archive` into the folder `target` (created when missing). One job item per entry,
// in archive order; its path is the entry's name as the archive gives it (GBK unless the entry
// is marked UTF-8), and its bytes are the entry's unpacked size, so the progress counts bytes
// written. Refused or damaged entries come back as failed items naming the reason; an archive
// that cannot be read at all fails the whole job.
filework::Job ExtractArchiveJob(const QString& archive, const QString& target,
                                ExtractOptions options = {});

// The same for an archive held in memory (one compiled into the program), so no copy of it has
// to be written to a temporary folder first; `name` names it in messages.
filework::Job ExtractArchiveDataJob(const QByteArray& bytes, const QString& name, const QString& target,
                                    ExtractOptions options = {});

// Runs the extraction to the end on the calling thread's behalf (command line, tests).
filework::JobReport ExtractArchive(const QString& archive, const QString& target,
                                   ExtractOptions options = {},
                                   const std::function<void(const filework::JobProgress&)>& onProgress = {},
                                   const std::atomic<bool>* cancelFlag = nullptr);

// What the extraction's reader makes of an archive's directory, with nothing written: each
// entry in archive order with its checked relative path ("/"-separated; empty when refused) or
// the reason it is refused, and where its data lies. `error` holds an archive-wide failure.
struct ArchiveListing {
    struct Entry {
        QString name;
        QString relative;
        QString refusal;
        bool isFolder = false;
        qint64 dataOffset = -1;
        qint64 compressedSize = 0;
        qint64 size = 0;
    };
    QList<Entry> entries;
    QString error;
};
ArchiveListing ListArchive(const QByteArray& bytes);

// The text shown after an extraction that did not go through: the archive-wide error, or one
// line per failed entry ("name：reason", the first `limit` of them). Empty when the report
// holds no failure.
QString DescribeExtractFailures(const filework::JobReport& report, int limit = 20);

} // namespace versions
