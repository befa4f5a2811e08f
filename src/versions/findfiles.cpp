/*
 * Builds the search, replace and undo jobs for the file-work runner: each job pairs a lister
 * closure, which walks the files and hands them over as items, with a work closure that runs on
 * worker threads using a per-thread read buffer. A replacement stores a ChangedFile (old bytes
 * plus a SHA-256 of the new bytes) as the Done value. ChangedFiles collects those values for
 * UndoJob, which restores a file only while its digest still matches. Both replace and undo write
 * through rewrite, which refuses to overwrite a file whose stamp changed since it was read.
 */
#include "versions/findfiles.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "common/u8.h"
#include "filework/writeguard.h"
#include "common/perthread.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace findfiles {

namespace {

// SHA-256 of the bytes a replacement writes; UndoJob compares a fresh read against it.
QByteArray digest(const char* data, qsizetype size)
{
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256);
}

// Each worker thread reads into its own buffer, grown once to the largest file it meets.
QByteArray& workerBuffer()
{
    QByteArray& buffer = PerThread<QByteArray, struct FindFilesBuffer>();
    return buffer;
}

// Hands the files over in runs of `chunk`: each item names its files in `data` and weighs as
// many (`bytes` counts files, so the progress reads "files searched of files listed"). A run
// of files per item keeps the runner's hand-over cost, which is larger than searching one
// small script, out of the way.
std::function<void(filework::JobControl&)> lister(const filesearch::ListSpec& list, int chunk)
{
    // The spec and chunk size are captured by value because the lister runs later, on the runner's
    // side.
    return [list, chunk](filework::JobControl& control) {
        // A folder that is not there is said so, not taken for one without matching files.
        const QString folder = paths::resolveExisting(filesearch::NormalizeFolder(list.folder));
        // An empty result means the folder could not be resolved at all.
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            control.fail(u8("文件夹不存在：") + list.folder);
            return;
        }
        QStringList pending;
        // One item per run: path is the first file, bytes the count, data the whole list;
        // control.add returning false stops the listing. With chunk 32, 70 files give items of 32,
        // 32 and, at the end, 6.
        const auto flush = [&] {
            if (pending.isEmpty())
                return true;
            const filework::JobItem item{pending.first(), pending.size(), pending};
            pending.clear();
            return control.add(item);
        };
        filesearch::ListFiles(list, [&](const QString& path) {
            pending.append(path);
            // Short-circuit: flush runs only once the run reaches the chunk size, and its result
            // decides whether listing goes on.
            return pending.size() < chunk || flush();
        });
        flush();
    };
}

filework::ItemOutcome outcome(filework::ItemOutcome::Kind kind, const QString& path,
                              const QString& reason = {}, const QVariant& value = {})
{
    filework::ItemOutcome result;
    result.kind = kind;
    result.path = path;
    result.reason = reason;
    result.value = value;
    return result;
}

const QString& changedMeanwhile()
{
    // Built once; rewrite compares by this reason to tell a conflict from a failure.
    static const QString text = u8("文件在替换期间被修改，未改写");
    return text;
}

// Writes `bytes` over `path` only while it is still the file read as `stamp`; the outcome of it.
filework::ItemOutcome rewrite(const QString& path, const QByteArray& bytes, const FileStamp& stamp,
                              const QVariant& done)
{
    using Kind = filework::ItemOutcome::Kind;
    AtomicFileWriter writer(path);
    // Must be set before open; a file that changed since its stamp makes one of the three steps
    // fail with changedMeanwhile set, which is reported as Skipped rather than Failed.
    writer.requireUnchanged(stamp);
    QString error;
    if (!writer.open(&error) || !writer.write(bytes.constData(), bytes.size()) || !writer.commit(&error)) {
        if (writer.changedMeanwhile())
            return outcome(Kind::Skipped, path, changedMeanwhile());
        return outcome(Kind::Failed, path, u8("写入失败：") + (error.isEmpty() ? writer.errorText() : error));
    }
    return outcome(Kind::Done, path, {}, done);
}

// Files per search item, so the runner's hand-over cost is spread over many small reads.
constexpr int kSearchChunk = 32;

// Tells a replacement's Done value apart from a search's path list and from the empty value of a
// file left alone.
bool isChangedFile(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ChangedFile>();
}

} // namespace

filework::Job SearchJob(const filesearch::ListSpec& list, const QByteArray& find)
{
    filework::Job job;
    job.list = lister(list, kSearchChunk);
    const filework::GbkLiteralSearcher searcher(find);
    job.work = [searcher](const filework::JobItem& item, filework::JobControl& control) {
        QByteArray& buffer = workerBuffer();
        QStringList found;
        qint64 searched = 0;
        // Cancellation is checked per file; searched counts only files actually looked at and
        // becomes the item's bytes, so progress stays in files.
        for (const QString& path : item.data.toStringList()) {
            if (control.cancelled())
                break;
            // The result is ignored: ReadWholeFile empties the buffer first, so an unreadable file
            // simply does not match.
            filesearch::ReadWholeFile(path, buffer);
            if (searcher.foundIn(buffer.constData(), buffer.size()))
                found.append(path);
            ++searched;
        }
        // Always Done, even when cancelled partway; the found paths are the value.
        filework::ItemOutcome result = outcome(filework::ItemOutcome::Done, item.path, {}, found);
        result.bytes = searched;
        return result;
    };
    return job;
}

filework::Job ReplaceJob(const filesearch::ListSpec& list, const QByteArray& find,
                         const QByteArray& replacement)
{
    filework::Job job;
    // One file per item: each has its own outcome (changed, skipped or failed, with a reason).
    job.list = lister(list, 1);
    const filesearch::Replacer replacer(find, replacement);
    // Links that lead out of the folder are read by the search but never written through.
    const QString folder = filesearch::NormalizeFolder(list.folder);
    const QString found = paths::resolveExisting(folder);
    // Falls back to the normalized folder when it cannot be resolved; the lister then fails the
    // job anyway.
    const filework::WriteScope scope(found.isEmpty() ? folder : found);
    job.work = [replacer, scope](const filework::JobItem& item, filework::JobControl& control) {
        using Kind = filework::ItemOutcome::Kind;
        QByteArray& buffer = workerBuffer();
        FileStamp stamp;
        QString error;
        if (!filesearch::ReadWholeFile(item.path, buffer, &error, &stamp))
            return outcome(Kind::Failed, item.path, u8("无法读取：") + error);
        QByteArray replaced;
        switch (replacer.apply(buffer.constData(), buffer.size(), replaced)) {
        case filesearch::ReplaceResult::NoMatch:
            return outcome(Kind::Done, item.path);
        case filesearch::ReplaceResult::HasZeroByte:
            return outcome(Kind::Skipped, item.path, u8("文件含有零字节，未改写"));
        case filesearch::ReplaceResult::Replaced:
            break;
        }
        // Checked after the new bytes are built but before writing, so a cancelled file keeps its
        // bytes.
        if (control.cancelled())
            return outcome(Kind::Skipped, item.path, u8("已取消，未改写"));
        const QString refused = scope.refusal(item.path);
        if (refused == filework::LinkOutsideRefusal())
            return outcome(Kind::Skipped, item.path, refused);
        if (!refused.isEmpty())
            return outcome(Kind::Failed, item.path, refused);
        // oldBytes holds the file as read, newDigest the hash of the bytes about to be written.
        ChangedFile changed{item.path, buffer, digest(replaced.constData(), replaced.size())};
        // The stamp from this read is passed on, so a change by another program after the read is
        // Skipped, not overwritten.
        return rewrite(item.path, replaced, stamp, QVariant::fromValue(changed));
    };
    return job;
}

filework::Job UndoJob(const QList<ChangedFile>& changed)
{
    filework::Job job;
    job.list = [changed](filework::JobControl& control) {
        for (qsizetype i = 0; i < changed.size(); ++i) {
            // Each item's data is the file's index into the captured list; a false add stops the
            // listing.
            if (!control.add(filework::JobItem{changed.at(i).path, 1, qlonglong(i)}))
                return;
        }
    };
    job.work = [changed](const filework::JobItem& item, filework::JobControl&) {
        using Kind = filework::ItemOutcome::Kind;
        const ChangedFile& file = changed.at(item.data.toLongLong());
        QByteArray& buffer = workerBuffer();
        FileStamp stamp;
        // A file that cannot be read, including one removed since, counts as changed and is
        // Skipped.
        if (!filesearch::ReadWholeFile(file.path, buffer, nullptr, &stamp)
            || digest(buffer.constData(), buffer.size()) != file.newDigest)
            return outcome(Kind::Skipped, file.path, u8("替换后又被改动过，未恢复"));
        // Uses the stamp of this read, so a change between the digest check and the write is also
        // caught.
        return rewrite(file.path, file.oldBytes, stamp, {});
    };
    return job;
}

QList<ChangedFile> ChangedFiles(const filework::JobReport& report)
{
    QList<ChangedFile> changed;
    // Only Done outcomes can hold a ChangedFile; skipped and failed files have nothing to undo.
    for (const filework::ItemOutcome& done : report.done) {
        if (isChangedFile(done.value))
            changed.append(done.value.value<ChangedFile>());
    }
    return changed;
}

QStringList Hits(const filework::ItemOutcome& outcome)
{
    if (outcome.kind != filework::ItemOutcome::Done)
        return {};
    // A replacement hit is the changed file's own path; a search value is its list of paths, and
    // an empty value gives no hits.
    if (isChangedFile(outcome.value))
        return {outcome.value.value<ChangedFile>().path};
    return outcome.value.toStringList();
}

QString UnencodableCharacter(const QString& text, QByteArray* gbkBytes)
{
    QList<qsizetype> bad;
    const QByteArray bytes = gbk::encode(text, &bad);
    if (!bad.isEmpty()) {
        const qsizetype at = bad.first();
        // A character outside the basic plane is two QChars; both are taken so the reported
        // character is whole.
        const qsizetype length = (text.at(at).isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
        return text.mid(at, length);
    }
    // gbkBytes is written only when every character converted.
    if (gbkBytes)
        *gbkBytes = bytes;
    return {};
}

} // namespace findfiles
