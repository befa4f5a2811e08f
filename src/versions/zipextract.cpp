#include "versions/zipextract.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "common/u8.h"
#include "filework/outsidename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <libdeflate.h>
#include <unzip.h>
#include <zlib.h>

#include <dlfcn.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace versions::detail {

// What the lister decided for one entry; the work function only carries it out.
struct EntryPlan {
    qint64 dataOffset = 0;     // first byte of the entry's data in the archive file
    qint64 compressedSize = 0;
    qint64 size = 0;
    quint32 crc = 0;
    int method = 0;
    bool isFolder = false;
    bool superseded = false;   // a later entry writes the same file
    QString target;            // native path of the file to write
    QString refusal;           // when set: reported as failed, nothing written
};

} // namespace versions::detail

Q_DECLARE_METATYPE(versions::detail::EntryPlan)

namespace versions {

using detail::EntryPlan;
using filework::ItemOutcome;
using filework::JobControl;
using filework::JobItem;

namespace {

// ZIP general-purpose flags and the Unix file type kept in the external attributes.
constexpr unsigned kFlagEncrypted = 0x0001;
constexpr unsigned kFlagUtf8 = 0x0800;
constexpr unsigned kUnixTypeMask = 0170000;
constexpr unsigned kUnixSymLink = 0120000;
constexpr unsigned kDosDirectory = 0x10;
constexpr int kStored = 0;
constexpr int kDeflated = 8;

// minizip and libdeflate, opened with the first archive instead of with the workbench: most
// runs read none, and every library loaded at start-up delays the first window. The build
// passes the names the libraries were linked under (KORVANE_MINIZIP_SONAME,
// KORVANE_LIBDEFLATE_SONAME).
struct ZipLibraries {
    decltype(&::unzOpen64) open = nullptr;
    decltype(&::unzClose) close = nullptr;
    decltype(&::unzGoToFirstFile) goToFirstFile = nullptr;
    decltype(&::unzGoToNextFile) goToNextFile = nullptr;
    decltype(&::unzGetCurrentFileInfo64) currentFileInfo = nullptr;
    decltype(&::unzOpenCurrentFile2) openCurrentFile = nullptr;
    decltype(&::unzGetCurrentFileZStreamPos64) currentDataOffset = nullptr;
    decltype(&::unzCloseCurrentFile) closeCurrentFile = nullptr;
    decltype(&::libdeflate_alloc_decompressor) allocDecompressor = nullptr;
    decltype(&::libdeflate_free_decompressor) freeDecompressor = nullptr;
    decltype(&::libdeflate_deflate_decompress) inflate = nullptr;
    decltype(&::libdeflate_crc32) crc32 = nullptr;
    // Why they cannot be used; empty when every function was found.
    QString error;
};

const ZipLibraries& zipLibraries()
{
    static const ZipLibraries libraries = [] {
        ZipLibraries z;
        // Kept open for the rest of the run.
        void* minizip = dlopen(KORVANE_MINIZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
        void* deflate = dlopen(KORVANE_LIBDEFLATE_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!minizip || !deflate) {
            z.error = u8("无法载入解压所需的库 %1")
                          .arg(QLatin1String(!minizip ? KORVANE_MINIZIP_SONAME : KORVANE_LIBDEFLATE_SONAME));
            return z;
        }
        bool found = true;
        auto look = [&found](void* library, auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            if (!function)
                found = false;
        };
        look(minizip, z.open, "unzOpen64");
        look(minizip, z.close, "unzClose");
        look(minizip, z.goToFirstFile, "unzGoToFirstFile");
        look(minizip, z.goToNextFile, "unzGoToNextFile");
        look(minizip, z.currentFileInfo, "unzGetCurrentFileInfo64");
        look(minizip, z.openCurrentFile, "unzOpenCurrentFile2");
        look(minizip, z.currentDataOffset, "unzGetCurrentFileZStreamPos64");
        look(minizip, z.closeCurrentFile, "unzCloseCurrentFile");
        look(deflate, z.allocDecompressor, "libdeflate_alloc_decompressor");
        look(deflate, z.freeDecompressor, "libdeflate_free_decompressor");
        look(deflate, z.inflate, "libdeflate_deflate_decompress");
        look(deflate, z.crc32, "libdeflate_crc32");
        if (!found)
            z.error = u8("解压所需的库 %1 或 %2 不完整")
                          .arg(QStringLiteral(KORVANE_MINIZIP_SONAME), QStringLiteral(KORVANE_LIBDEFLATE_SONAME));
        return z;
    }();
    return libraries;
}

// Written and counted in pieces of this size, so a big file shows progress and can be cancelled.
constexpr qint64 kWritePiece = qint64(4) << 20;

QString asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 128)
            c = c.toLower();
    return out;
}

// The archive's bytes, mapped once and read by every worker.
struct Archive {
    QFile file;
    const uchar* data = nullptr;
    qint64 size = 0;
};

// Finds or creates the folders entries go to, below the target, matching existing names
// ignoring ASCII case (an existing name spelt exactly wins). Used by the lister only.
class FolderResolver {
public:
    explicit FolderResolver(const QString& root) { m_folders.insert(QString(), root); }

    // Native path of the folder `relative` ("/"-separated, empty for the target itself),
    // created when missing; empty on failure with `error` set.
    QString folder(const QStringList& parts, QString* error)
    {
        QString key;
        QString path = m_folders.value(QString());
        for (const QString& part : parts) {
            key += QLatin1Char('/') + asciiLower(part);
            const auto known = m_folders.constFind(key);
            if (known != m_folders.constEnd()) {
                path = *known;
                continue;
            }
            const QString existing = entryIn(path, part);
            const QString next = path + QLatin1Char('/') + (existing.isEmpty() ? part : existing);
            if (!existing.isEmpty()) {
                if (!QFileInfo(next).isDir()) {
                    *error = u8("已有同名文件，无法建立文件夹 ") + part;
                    return QString();
                }
            } else if (!QDir().mkdir(next)) {
                *error = u8("无法建立文件夹 ") + part;
                return QString();
            } else {
                remember(path, part);
            }
            m_folders.insert(key, next);
            path = next;
        }
        return path;
    }

    // Native path for the file `name` in the folder `dir` (a path folder() returned).
    QString file(const QString& dir, const QString& name, QString* error)
    {
        const QString existing = entryIn(dir, name);
        const QString path = dir + QLatin1Char('/') + (existing.isEmpty() ? name : existing);
        if (!existing.isEmpty() && QFileInfo(path).isDir()) {
            *error = u8("已有同名文件夹");
            return QString();
        }
        if (existing.isEmpty())
            remember(dir, name);
        return path;
    }

private:
    struct Listing {
        QSet<QString> exact;
        QHash<QString, QString> byLower;
    };

    Listing& listing(const QString& dir)
    {
        auto it = m_listings.find(dir);
        if (it != m_listings.end())
            return *it;
        Listing level;
        const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            level.exact.insert(name);
            level.byLower.insert(asciiLower(name), name);
        }
        return *m_listings.insert(dir, level);
    }

    QString entryIn(const QString& dir, const QString& name)
    {
        const Listing& level = listing(dir);
        if (level.exact.contains(name))
            return name;
        return level.byLower.value(asciiLower(name));
    }

    void remember(const QString& dir, const QString& name)
    {
        Listing& level = listing(dir);
        level.exact.insert(name);
        level.byLower.insert(asciiLower(name), name);
    }

    QHash<QString, QString> m_folders;   // "/a/b" lower-cased -> native path
    QHash<QString, Listing> m_listings;  // native folder -> its names
};

// One entry as the central directory describes it.
struct RawEntry {
    QString name;
    unz_file_info64 info{};
    qint64 dataOffset = -1;
    QString relative;       // checked relative path, "/"-separated; empty when refused
    QString refusal;
    bool isFolder = false;
};

QString describeUnzError(int rc)
{
    return rc == UNZ_BADZIPFILE ? u8("条目头已损坏") : u8("无法读取条目（错误 %1）").arg(rc);
}

// Reads the central directory; every entry, good or bad, in archive order. `directoryError`
// is set when the directory ends early.
std::vector<RawEntry> readDirectory(unzFile zip, const Archive& archive, QString* directoryError)
{
    std::vector<RawEntry> entries;
    std::vector<char> nameBuffer(65536);
    const ZipLibraries& z = zipLibraries();
    int rc = z.goToFirstFile(zip);
    while (rc == UNZ_OK) {
        RawEntry entry;
        rc = z.currentFileInfo(zip, &entry.info, nameBuffer.data(), uLong(nameBuffer.size()),
                                     nullptr, 0, nullptr, 0);
        if (rc != UNZ_OK)
            break;
        const qsizetype nameLength = qMin<qsizetype>(entry.info.size_filename, nameBuffer.size());
        const QByteArray rawName(nameBuffer.data(), nameLength);
        entry.name = (entry.info.flag & kFlagUtf8) ? QString::fromUtf8(rawName) : gbk::decode(rawName);

        int method = 0, level = 0;
        const int opened = z.openCurrentFile(zip, &method, &level, 1);
        if (opened == UNZ_OK) {
            entry.dataOffset = qint64(z.currentDataOffset(zip));
            z.closeCurrentFile(zip);
        } else {
            entry.refusal = describeUnzError(opened);
        }
        if (entry.refusal.isEmpty() && entry.dataOffset + qint64(entry.info.compressed_size) > archive.size)
            entry.refusal = u8("数据不完整，压缩包可能被截断");
        entries.push_back(std::move(entry));
        rc = z.goToNextFile(zip);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        *directoryError = u8("压缩包目录已损坏，其后的条目无法读取");
    return entries;
}

// The name checks: where the entry may go, or why it may not.
void checkName(RawEntry& entry)
{
    if (!entry.refusal.isEmpty())
        return;
    const unsigned unixMode = unsigned(entry.info.external_fa >> 16);
    if ((unixMode & kUnixTypeMask) == kUnixSymLink) {
        entry.refusal = u8("符号链接条目不予解压");
        return;
    }
    if (entry.info.flag & kFlagEncrypted) {
        entry.refusal = u8("加密条目无法解压");
        return;
    }
    const QString& name = entry.name;
    entry.isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))
        || ((entry.info.external_fa & kDosDirectory) && entry.info.uncompressed_size == 0);
    QString reason;
    const QString safe = filework::SafeRelativePath(name, &reason);
    if (safe.isEmpty()) {
        entry.refusal = reason.isEmpty() ? u8("条目名称不安全") : reason;
        return;
    }
    entry.relative = QDir::fromNativeSeparators(safe);
    if (!entry.isFolder && entry.info.compression_method != kStored
        && entry.info.compression_method != kDeflated)
        entry.refusal = u8("不支持的压缩方式 %1").arg(entry.info.compression_method);
}

EntryPlan planEntry(const RawEntry& entry, FolderResolver& folders)
{
    EntryPlan plan;
    plan.refusal = entry.refusal;
    plan.isFolder = entry.isFolder;
    if (!plan.refusal.isEmpty())
        return plan;
    QStringList parts = entry.relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString name = entry.isFolder ? QString() : parts.takeLast();
    QString error;
    const QString dir = folders.folder(parts, &error);
    if (!dir.isEmpty() && !entry.isFolder)
        plan.target = folders.file(dir, name, &error);
    if (!error.isEmpty()) {
        plan.refusal = error;
        return plan;
    }
    plan.dataOffset = entry.dataOffset;
    plan.compressedSize = qint64(entry.info.compressed_size);
    plan.size = qint64(entry.info.uncompressed_size);
    plan.crc = quint32(entry.info.crc);
    plan.method = int(entry.info.compression_method);
    return plan;
}

void listArchive(const QString& archivePath, const QString& target, Archive& archive,
                 JobControl& control)
{
    archive.file.setFileName(archivePath);
    if (!archive.file.open(QIODevice::ReadOnly)) {
        control.fail(u8("无法打开压缩包 %1：%2").arg(archivePath, archive.file.errorString()));
        return;
    }
    const ZipLibraries& z = zipLibraries();
    if (!z.error.isEmpty()) {
        control.fail(z.error);
        return;
    }
    archive.size = archive.file.size();
    archive.data = archive.size > 0 ? archive.file.map(0, archive.size) : nullptr;
    unzFile zip = archive.data ? z.open(QFile::encodeName(archivePath).constData()) : nullptr;
    if (!zip) {
        control.fail(u8("压缩包 %1 不完整或已损坏，无法读取").arg(archivePath));
        return;
    }
    QString directoryError;
    std::vector<RawEntry> entries = readDirectory(zip, archive, &directoryError);
    z.close(zip);

    if (!EnsureDirectory(target)) {
        control.fail(u8("无法建立文件夹 %1").arg(target));
        return;
    }
    FolderResolver folders(paths::resolveExisting(target));

    // Two entries for one place (names that differ only in letter case count as one on
    // Windows): the later one is what the archive leaves there, so only it is written.
    QHash<QString, size_t> lastFor;
    for (size_t i = 0; i < entries.size(); ++i) {
        checkName(entries[i]);
        if (entries[i].refusal.isEmpty() && !entries[i].isFolder)
            lastFor.insert(asciiLower(entries[i].relative), i);
    }

    for (size_t i = 0; i < entries.size() && !control.cancelled(); ++i) {
        const RawEntry& entry = entries[i];
        JobItem item;
        item.path = entry.name;
        const bool superseded = entry.refusal.isEmpty() && !entry.isFolder
            && lastFor.value(asciiLower(entry.relative)) != i;
        // A superseded entry is still planned, so the folders and the spelling it gives are
        // the ones Windows would keep.
        EntryPlan plan = planEntry(entry, folders);
        plan.superseded = superseded;
        if (plan.refusal.isEmpty() && !plan.isFolder && !superseded)
            item.bytes = plan.size;
        item.data = QVariant::fromValue(plan);
        if (!control.add(item))
            return;
    }
    if (!directoryError.isEmpty()) {
        JobItem item;
        item.path = QFileInfo(archivePath).fileName();
        EntryPlan plan;
        plan.refusal = directoryError;
        item.data = QVariant::fromValue(plan);
        control.add(item);
    }
}

// Writes `size` bytes in pieces, counting each piece; false when cancelled or on a failed write.
bool writePieces(AtomicFileWriter& out, const char* data, qint64 size, JobControl& control)
{
    for (qint64 done = 0; done < size;) {
        if (control.cancelled())
            return false;
        const qint64 piece = qMin(kWritePiece, size - done);
        if (!out.write(data + done, piece))
            return false;
        control.addBytes(piece);
        done += piece;
    }
    return true;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { zipLibraries().freeDecompressor(d); }
};

libdeflate_decompressor* threadDecompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        zipLibraries().allocDecompressor());
    return decompressor.get();
}

const QString& damaged()
{
    static const QString text = u8("数据已损坏（校验不符）");
    return text;
}

// The outcome of writing one entry's data: empty when it went through.
QString writeWhole(const EntryPlan& plan, const uchar* in, AtomicFileWriter& out, JobControl& control)
{
    const char* bytes = reinterpret_cast<const char*>(in);
    std::unique_ptr<char[]> buffer;
    if (plan.method == kDeflated) {
        // Left uninitialised: the inflation fills every byte or the entry is refused.
        buffer.reset(new char[size_t(qMax<qint64>(plan.size, 1))]);
        size_t actual = 0;
        const libdeflate_result rc = zipLibraries().inflate(
            threadDecompressor(), in, size_t(plan.compressedSize), buffer.get(), size_t(plan.size), &actual);
        if (rc != LIBDEFLATE_SUCCESS || actual != size_t(plan.size))
            return damaged();
        bytes = buffer.get();
    } else if (plan.compressedSize != plan.size) {
        return damaged();
    }
    if (zipLibraries().crc32(0, bytes, size_t(plan.size)) != plan.crc)
        return damaged();
    if (!writePieces(out, bytes, plan.size, control))
        return control.cancelled() ? QString() : u8("写入失败：") + out.errorText();
    return QString();
}

QString writeStreamed(const EntryPlan& plan, const uchar* in, AtomicFileWriter& out, JobControl& control)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return u8("无法解压");
    std::vector<char> buffer(static_cast<size_t>(kWritePiece));
    qint64 remaining = plan.compressedSize;
    const uchar* next = in;
    uLong crc = crc32(0, nullptr, 0);
    qint64 written = 0;
    QString failure;
    int rc = Z_OK;
    while (rc != Z_STREAM_END && failure.isEmpty()) {
        if (control.cancelled())
            break;
        if (stream.avail_in == 0 && remaining > 0) {
            const uInt chunk = uInt(qMin<qint64>(remaining, 1 << 30));
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = chunk;
            next += chunk;
            remaining -= chunk;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = uInt(buffer.size());
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            failure = damaged();
            break;
        }
        const qint64 produced = qint64(buffer.size()) - stream.avail_out;
        if (produced == 0 && rc != Z_STREAM_END && stream.avail_in == 0 && remaining == 0) {
            failure = damaged();
            break;
        }
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), size_t(produced));
        written += produced;
        if (written > plan.size)
            failure = damaged();
        else if (!out.write(buffer.data(), produced))
            failure = u8("写入失败：") + out.errorText();
        else
            control.addBytes(produced);
    }
    inflateEnd(&stream);
    if (failure.isEmpty() && !control.cancelled() && (written != plan.size || crc != plan.crc))
        failure = damaged();
    return failure;
}

ItemOutcome extractEntry(const Archive& archive, const ExtractOptions& options, const JobItem& item,
                         JobControl& control)
{
    ItemOutcome outcome;
    outcome.path = item.path;
    const EntryPlan plan = item.data.value<EntryPlan>();
    if (!plan.refusal.isEmpty()) {
        outcome.kind = ItemOutcome::Failed;
        outcome.reason = plan.refusal;
        return outcome;
    }
    if (plan.isFolder)
        return outcome;
    if (plan.superseded) {
        outcome.kind = ItemOutcome::Skipped;
        outcome.reason = u8("被压缩包中后面的同名文件取代");
        return outcome;
    }
    if (control.cancelled()) {
        outcome.kind = ItemOutcome::Skipped;
        return outcome;
    }
    // A file the archive adds gets its name without waiting for the disk (an archive unpacked
    // into a new folder is thousands of them); one it replaces is flushed first, as always.
    AtomicFileWriter out(plan.target, AtomicFileWriter::NewFile::Unflushed);
    QString error;
    if (!out.open(&error)) {
        outcome.kind = ItemOutcome::Failed;
        outcome.reason = u8("无法写入：") + error;
        return outcome;
    }
    const uchar* in = archive.data + plan.dataOffset;
    const bool whole = plan.method == kStored || plan.size <= options.wholeEntryLimit;
    QString failure = whole ? writeWhole(plan, in, out, control) : writeStreamed(plan, in, out, control);
    if (failure.isEmpty() && control.cancelled()) {
        outcome.kind = ItemOutcome::Skipped; // the writer drops its temporary file
        return outcome;
    }
    if (failure.isEmpty() && !out.commit(&error))
        failure = u8("写入失败：") + error;
    if (!failure.isEmpty()) {
        outcome.kind = ItemOutcome::Failed;
        outcome.reason = failure;
        return outcome;
    }
    outcome.value = plan.target;
    return outcome;
}

} // namespace

filework::Job ExtractArchiveJob(const QString& archive, const QString& target, ExtractOptions options)
{
    auto state = std::make_shared<Archive>();
    filework::Job job;
    job.workers = options.workers;
    job.list = [state, archive, target](JobControl& control) {
        listArchive(archive, target, *state, control);
    };
    job.work = [state, options](const JobItem& item, JobControl& control) {
        return extractEntry(*state, options, item, control);
    };
    return job;
}

filework::JobReport ExtractArchive(const QString& archive, const QString& target, ExtractOptions options,
                                   const std::function<void(const filework::JobProgress&)>& onProgress,
                                   const std::atomic<bool>* cancelFlag)
{
    return filework::JobRunner::run(ExtractArchiveJob(archive, target, options), {}, onProgress,
                                    cancelFlag);
}

QString DescribeExtractFailures(const filework::JobReport& report, int limit)
{
    QStringList lines;
    if (!report.error.isEmpty())
        lines << report.error;
    if (!report.failed.isEmpty())
        lines << u8("未能解压 %1 项：").arg(report.failed.size());
    for (qsizetype i = 0; i < report.failed.size() && i < limit; ++i)
        lines << report.failed.at(i).path + u8("：") + report.failed.at(i).reason;
    if (report.failed.size() > limit)
        lines << u8("……另有 %1 项").arg(report.failed.size() - limit);
    return lines.join(QLatin1Char('\n'));
}

} // namespace versions
