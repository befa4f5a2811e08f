#include "versions/zipextract.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "common/u8.h"
#include "filework/outsidename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include "filework/writeguard.h"
#include "common/perthread.h"

#include <libdeflate.h>
#include <zlib.h>


#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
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
    QString skipReason;        // when set: reported as skipped, nothing written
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
constexpr qint64 kDefaultSizeLimit = qint64(8) << 30;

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
    QByteArray bytes;          // an archive held in memory instead of a file
    const uchar* data = nullptr;
    qint64 size = 0;
};

// Finds or creates the folders entries go to, below the target, matching existing names
// ignoring ASCII case (an existing name spelt exactly wins). Used by the lister only.
class FolderResolver {
public:
    explicit FolderResolver(const QString& root) : m_scope(root) { m_folders.insert(QString(), root); }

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
                const QString refused = m_scope.folderRefusal(next);
                if (!refused.isEmpty()) {
                    *error = refused;
                    return QString();
                }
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
        if (!existing.isEmpty()) {
            *error = m_scope.refusal(path);
            if (!error->isEmpty())
                return QString();
            if (QFileInfo(path).isDir()) {
                *error = u8("已有同名文件夹");
                return QString();
            }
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

    filework::WriteScope m_scope;         // links out of the target are not written through
    QHash<QString, QString> m_folders;   // "/a/b" lower-cased -> native path
    QHash<QString, Listing> m_listings;  // native folder -> its names
};

// One entry as the central directory describes it.
struct RawEntry {
    QString name;
    unsigned flag = 0;
    unsigned method = 0;
    quint32 crc = 0;
    quint32 externalAttributes = 0;
    qint64 compressedSize = 0;
    qint64 size = 0;
    qint64 localOffset = 0;
    qint64 dataOffset = -1;
    QString relative;       // checked relative path, "/"-separated; empty when refused
    QString refusal;
    bool isFolder = false;
};

quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const uchar* p) { return quint32(le16(p)) | (quint32(le16(p + 2)) << 16); }
quint64 le64(const uchar* p) { return quint64(le32(p)) | (quint64(le32(p + 4)) << 32); }

constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kMax32 = 0xFFFFFFFFu;

// Where the central directory lies and how many entries it holds, from the end records
// (ZIP64 ones included). False with `error` set when the archive cannot be read at all.
struct Directory {
    quint64 count = 0;
    qint64 offset = 0;
    qint64 size = 0;
};

bool findDirectory(const uchar* data, qint64 size, Directory* directory, QString* error)
{
    const QString damagedArchive = u8("压缩包不完整或已损坏，无法读取");
    qint64 end = -1;
    // The end record is the last 22 bytes, unless a comment of up to 65535 bytes follows it.
    for (qint64 at = size - 22; at >= 0 && at >= size - 22 - 65535; --at) {
        if (le32(data + at) == kEndSignature && at + 22 + le16(data + at + 20) <= size) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        *error = damagedArchive;
        return false;
    }
    quint64 count = le16(data + end + 10);
    quint64 dirSize = le32(data + end + 12);
    quint64 dirOffset = le32(data + end + 16);
    if (end >= 20 && le32(data + end - 20) == kZip64LocatorSignature) {
        const quint64 record = le64(data + end - 20 + 8);
        if (record > quint64(end) || quint64(end) - record < 56
            || le32(data + record) != kZip64EndSignature) {
            *error = damagedArchive;
            return false;
        }
        count = le64(data + record + 32);
        dirSize = le64(data + record + 40);
        dirOffset = le64(data + record + 48);
    }
    if (dirOffset > quint64(size) || dirSize > quint64(size) - dirOffset) {
        *error = u8("压缩包目录指向文件末尾之外，压缩包不完整或已损坏");
        return false;
    }
    directory->count = count;
    directory->offset = qint64(dirOffset);
    directory->size = qint64(dirSize);
    return true;
}

// The 64-bit values of an entry whose 32-bit fields are all ones, from its ZIP64 extra field
// (they come in this order, each only when its short field is full). False when missing.
bool readZip64Extra(const uchar* extra, qsizetype length, quint32 size32, quint32 compressed32,
                    quint32 offset32, RawEntry& entry)
{
    if (size32 != kMax32 && compressed32 != kMax32 && offset32 != kMax32)
        return true;
    for (qsizetype at = 0; at + 4 <= length;) {
        const quint16 id = le16(extra + at);
        const quint16 fieldLength = le16(extra + at + 2);
        if (at + 4 + fieldLength > length)
            break;
        if (id == 0x0001) {
            const uchar* field = extra + at + 4;
            qsizetype used = 0;
            auto take = [&](qint64* value) {
                if (used + 8 > fieldLength)
                    return false;
                const quint64 v = le64(field + used);
                used += 8;
                if (v > quint64(std::numeric_limits<qint64>::max()))
                    return false;
                *value = qint64(v);
                return true;
            };
            return (size32 != kMax32 || take(&entry.size))
                && (compressed32 != kMax32 || take(&entry.compressedSize))
                && (offset32 != kMax32 || take(&entry.localOffset));
        }
        at += 4 + fieldLength;
    }
    return false;
}

// Reads the central directory; every entry, good or bad, in archive order. `directoryError`
// is set when the directory ends early; false (with `archiveError`) when there is none.
bool readDirectory(const uchar* data, qint64 archiveSize, std::vector<RawEntry>& entries,
                   QString* archiveError, QString* directoryError)
{
    Directory directory;
    if (!data || archiveSize < 22 || !findDirectory(data, archiveSize, &directory, archiveError)) {
        if (archiveError->isEmpty())
            *archiveError = u8("压缩包不完整或已损坏，无法读取");
        return false;
    }
    const qint64 end = directory.offset + directory.size;
    qint64 at = directory.offset;
    // A directory header takes at least 46 bytes: a count beyond that is a lie.
    entries.reserve(size_t(qMin<quint64>(directory.count, quint64(directory.size / 46))));
    for (quint64 i = 0; i < directory.count; ++i) {
        if (end - at < 46 || le32(data + at) != kCentralSignature) {
            *directoryError = u8("压缩包目录已损坏，其后的条目无法读取");
            break;
        }
        const uchar* h = data + at;
        const qint64 nameLength = le16(h + 28);
        const qint64 extraLength = le16(h + 30);
        const qint64 commentLength = le16(h + 32);
        if (end - at - 46 < nameLength + extraLength + commentLength) {
            *directoryError = u8("压缩包目录已损坏，其后的条目无法读取");
            break;
        }
        RawEntry entry;
        entry.flag = le16(h + 8);
        entry.method = le16(h + 10);
        entry.crc = le32(h + 16);
        const quint32 compressed32 = le32(h + 20);
        const quint32 size32 = le32(h + 24);
        const quint32 offset32 = le32(h + 42);
        entry.compressedSize = compressed32;
        entry.size = size32;
        entry.localOffset = offset32;
        entry.externalAttributes = le32(h + 38);
        const QByteArray rawName(reinterpret_cast<const char*>(h + 46), nameLength);
        entry.name = (entry.flag & kFlagUtf8) ? QString::fromUtf8(rawName) : gbk::decode(rawName);
        if (!readZip64Extra(h + 46 + nameLength, extraLength, size32, compressed32, offset32, entry))
            entry.refusal = u8("条目的 ZIP64 信息缺失或已损坏");
        at += 46 + nameLength + extraLength + commentLength;

        if (entry.refusal.isEmpty()) {
            const qint64 local = entry.localOffset;
            if (local > archiveSize - 30 || le32(data + local) != kLocalSignature) {
                entry.refusal = u8("条目头已损坏");
            } else {
                entry.dataOffset = local + 30 + le16(data + local + 26) + le16(data + local + 28);
                if (entry.dataOffset > archiveSize || entry.compressedSize > archiveSize - entry.dataOffset)
                    entry.refusal = u8("数据不完整，压缩包可能被截断");
            }
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// Entries whose bytes (local header and data) share any part with another entry's are refused:
// an archive made that way unpacks one compressed blob many times over (a bomb), and no tool
// that makes archives writes one.
void refuseOverlaps(std::vector<RawEntry>& entries)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].refusal.isEmpty())
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return entries[a].localOffset < entries[b].localOffset;
    });
    const QString overlap = u8("条目数据与其他条目重叠（可能是压缩炸弹），不予解压");
    qint64 reach = -1;
    size_t reacher = 0;
    for (size_t i : order) {
        RawEntry& entry = entries[i];
        const qint64 entryEnd = entry.dataOffset + entry.compressedSize;
        if (entry.localOffset < reach) {
            entry.refusal = overlap;
            entries[reacher].refusal = overlap;
        }
        if (entryEnd > reach) {
            reach = entryEnd;
            reacher = i;
        }
    }
}

QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 30))
        return QString::number(double(bytes) / double(qint64(1) << 30), 'f', 1) + QStringLiteral(" GB");
    if (bytes >= (qint64(1) << 20))
        return QString::number(double(bytes) / double(qint64(1) << 20), 'f', 1) + QStringLiteral(" MB");
    return u8("%1 字节").arg(bytes);
}

// The nearest folder of `path` that exists (the target may still be to make).
QString existingFolderOf(const QString& path)
{
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo(folder).isDir() && folder.size() > 1)
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

// The name checks: where the entry may go, or why it may not.
void checkName(RawEntry& entry)
{
    if (!entry.refusal.isEmpty())
        return;
    const unsigned unixMode = unsigned(entry.externalAttributes >> 16);
    if ((unixMode & kUnixTypeMask) == kUnixSymLink) {
        entry.refusal = u8("符号链接条目不予解压");
        return;
    }
    if (entry.flag & kFlagEncrypted) {
        entry.refusal = u8("加密条目无法解压");
        return;
    }
    const QString& name = entry.name;
    entry.isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))
        || ((entry.externalAttributes & kDosDirectory) && entry.size == 0);
    QString reason;
    const QString safe = filework::SafeRelativePath(name, &reason);
    if (safe.isEmpty()) {
        entry.refusal = reason.isEmpty() ? u8("条目名称不安全") : reason;
        return;
    }
    entry.relative = QDir::fromNativeSeparators(safe);
    if (!entry.isFolder && entry.method != kStored
        && entry.method != kDeflated)
        entry.refusal = u8("不支持的压缩方式 %1").arg(entry.method);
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
        (error == filework::LinkOutsideRefusal() ? plan.skipReason : plan.refusal) = error;
        return plan;
    }
    plan.dataOffset = entry.dataOffset;
    plan.compressedSize = entry.compressedSize;
    plan.size = entry.size;
    plan.crc = entry.crc;
    plan.method = int(entry.method);
    return plan;
}

void listArchive(const QString& archivePath, const QString& target, const ExtractOptions& options,
                 Archive& archive, JobControl& control)
{
    if (!archive.bytes.isNull()) {
        archive.size = archive.bytes.size();
        archive.data = reinterpret_cast<const uchar*>(archive.bytes.constData());
    } else {
        archive.file.setFileName(archivePath);
        if (!archive.file.open(QIODevice::ReadOnly)) {
            control.fail(u8("无法打开压缩包 %1：%2").arg(archivePath, archive.file.errorString()));
            return;
        }
        archive.size = archive.file.size();
        archive.data = archive.size > 0 ? archive.file.map(0, archive.size) : nullptr;
    }
    QString archiveError;
    QString directoryError;
    std::vector<RawEntry> entries;
    if (!readDirectory(archive.data, archive.size, entries, &archiveError, &directoryError)) {
        control.fail(u8("压缩包 %1：%2").arg(archivePath, archiveError));
        return;
    }
    if (entries.empty() && directoryError.isEmpty()) {
        control.fail(u8("压缩包 %1 是空的，其中没有文件").arg(archivePath));
        return;
    }

    // Two entries for one place (names that differ only in letter case count as one on
    // Windows): the later one is what the archive leaves there, so only it is written.
    QHash<QString, size_t> lastFor;
    refuseOverlaps(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        checkName(entries[i]);
        if (entries[i].refusal.isEmpty() && !entries[i].isFolder)
            lastFor.insert(asciiLower(entries[i].relative), i);
    }

    // What the archive says it unpacks to is weighed before anything is written: beyond the
    // limit or the free space of the target's disk, nothing is. An entry that inflates past
    // what it declared is stopped while it is written.
    qint64 total = 0;
    for (auto it = lastFor.cbegin(); it != lastFor.cend(); ++it)
        total += qMin(entries[it.value()].size, std::numeric_limits<qint64>::max() - total);
    const qint64 limit = options.sizeLimit > 0
        ? options.sizeLimit
        : qMin(kDefaultSizeLimit, archive.size > kDefaultSizeLimit / 1000 ? kDefaultSizeLimit : archive.size * 1000);
    if (total > limit) {
        control.fail(u8("压缩包 %1 解压后共 %2，超过上限 %3，未解压")
                         .arg(archivePath, sizeText(total), sizeText(limit)));
        return;
    }
    const QStorageInfo disk(existingFolderOf(target));
    if (disk.isValid()) {
        const qint64 free = disk.bytesAvailable();
        if (total > free) {
            control.fail(u8("目标磁盘剩余 %1，不够解压压缩包 %2（需要 %3），未解压")
                             .arg(sizeText(free), archivePath, sizeText(total)));
            return;
        }
    }

    if (!EnsureDirectory(target)) {
        control.fail(u8("无法建立文件夹 %1").arg(target));
        return;
    }
    FolderResolver folders(paths::resolveExisting(target));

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
        if (plan.refusal.isEmpty() && plan.skipReason.isEmpty() && !plan.isFolder && !superseded)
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
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* threadDecompressor()
{
    auto& decompressor =
        PerThread<std::unique_ptr<libdeflate_decompressor, DecompressorDeleter>, struct Decompressor>();
    if (!decompressor)
        decompressor.reset(libdeflate_alloc_decompressor());
    return decompressor.get();
}

const QString& damaged()
{
    static const QString text = u8("数据已损坏（校验不符）");
    return text;
}

const QString& grewPastItsSize()
{
    static const QString text = u8("解压出的数据超过条目声明的大小，已停止");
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
        const libdeflate_result rc = libdeflate_deflate_decompress(
            threadDecompressor(), in, size_t(plan.compressedSize), buffer.get(), size_t(plan.size), &actual);
        if (rc == LIBDEFLATE_INSUFFICIENT_SPACE)
            return grewPastItsSize();
        if (rc != LIBDEFLATE_SUCCESS || actual != size_t(plan.size))
            return damaged();
        bytes = buffer.get();
    } else if (plan.compressedSize != plan.size) {
        return damaged();
    }
    if (libdeflate_crc32(0, bytes, size_t(plan.size)) != plan.crc)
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
            failure = grewPastItsSize();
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
    if (!plan.skipReason.isEmpty()) {
        outcome.kind = ItemOutcome::Skipped;
        outcome.reason = plan.skipReason;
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

namespace {

filework::Job jobFor(std::shared_ptr<Archive> state, const QString& archive, const QString& target,
                     const ExtractOptions& options)
{
    filework::Job job;
    job.workers = options.workers;
    job.list = [state, archive, target, options](JobControl& control) {
        listArchive(archive, target, options, *state, control);
    };
    job.work = [state, options](const JobItem& item, JobControl& control) {
        return extractEntry(*state, options, item, control);
    };
    return job;
}

} // namespace

filework::Job ExtractArchiveJob(const QString& archive, const QString& target, ExtractOptions options)
{
    return jobFor(std::make_shared<Archive>(), archive, target, options);
}

filework::Job ExtractArchiveDataJob(const QByteArray& bytes, const QString& name, const QString& target,
                                    ExtractOptions options)
{
    auto state = std::make_shared<Archive>();
    // A null array would read as "no archive given": an empty one is an archive of no bytes.
    state->bytes = bytes.isNull() ? QByteArray("") : bytes;
    return jobFor(std::move(state), name, target, options);
}

filework::JobReport ExtractArchive(const QString& archive, const QString& target, ExtractOptions options,
                                   const std::function<void(const filework::JobProgress&)>& onProgress,
                                   const std::atomic<bool>* cancelFlag)
{
    return filework::JobRunner::run(ExtractArchiveJob(archive, target, options), {}, onProgress,
                                    cancelFlag);
}

ArchiveListing ListArchive(const QByteArray& bytes)
{
    ArchiveListing listing;
    std::vector<RawEntry> entries;
    QString directoryError;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (!readDirectory(bytes.isEmpty() ? nullptr : data, bytes.size(), entries, &listing.error, &directoryError))
        return listing;
    refuseOverlaps(entries);
    for (RawEntry& entry : entries) {
        checkName(entry);
        ArchiveListing::Entry out;
        out.name = entry.name;
        out.relative = entry.relative;
        out.refusal = entry.refusal;
        out.isFolder = entry.isFolder;
        out.dataOffset = entry.dataOffset;
        out.compressedSize = entry.compressedSize;
        out.size = entry.size;
        listing.entries.append(out);
    }
    if (listing.error.isEmpty())
        listing.error = directoryError;
    return listing;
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
