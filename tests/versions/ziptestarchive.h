// Makes ZIP archives for the extraction tests, hostile ones included: any name bytes, a wrong
// CRC, a symbolic-link entry, the UTF-8 flag; and reads an archive's central directory back.
#pragma once

#include "support/testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QStringList>

#include <optional>

#include <unzip.h>
#include <zip.h>
#ifdef Q_OS_WIN
#include <iowin32.h>
#endif
#include <zlib.h>

// One archive entry for writeTestZip; the name bytes go into the archive unchanged, so a test can
// plant separators, dot segments or non-UTF-8 bytes.
struct TestEntry {
    QByteArray name;               // stored as given
    QByteArray data;
    // Ignored when `data` is empty: such an entry is always stored, with method 0.
    bool deflate = true;
    // Sets general-purpose bit 11 (0x800), which marks the name as UTF-8; without it, readers are
    // left to guess the name's encoding.
    bool utf8Flag = false;
    // The entry's mode is written as a Unix symbolic link with 0777 permissions, so an extractor
    // that honours modes would create a link.
    bool symlink = false;          // a Unix symbolic link; `data` is where it points
    std::optional<quint32> crc;    // stored instead of the real one
};

// Compresses to raw deflate, with no zlib header or trailer, which is the form a ZIP entry with
// method 8 stores.
inline QByteArray rawDeflate(const QByteArray& data)
{
    z_stream s{};
    // A negative window-bits value selects raw deflate; level 6 and memLevel 8 match what
    // writeTestZip passes for the entry.
    deflateInit2(&s, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer for the worst case, so the single Z_FINISH call below can
    // finish in one pass.
    QByteArray out(int(deflateBound(&s, uLong(data.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    // Trims the buffer to the bytes deflate actually produced.
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

// Writes each entry already compressed by rawDeflate in raw mode, so the size and CRC given on
// close are stored exactly as passed. That is what lets `crc` plant a wrong checksum. Returns
// false if opening, any entry, or the final close fails.
inline bool writeTestZip(const QString& path, const QList<TestEntry>& entries)
{
#ifdef Q_OS_WIN
    // The archive's own name may hold Chinese: opened through the wide-character calls.
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    zipFile zip = zipOpen2_64(path.toStdWString().c_str(), APPEND_STATUS_CREATE, nullptr, &files);
#else
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
#endif
    // An archive that cannot be created yields false before any entry is tried.
    if (!zip)
        return false;
    // Once one step fails, the `&&` chain skips every later call, but the archive is still closed
    // below.
    bool ok = true;
    for (const TestEntry& e : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2026;
        info.tmz_date.tm_mday = 1;
        // Version made-by 2.0 with host byte 0 (MS-DOS), so external attributes are read as DOS
        // attributes.
        uLong madeBy = 20;
        if (e.symlink) {
            // Host byte 3 is Unix, so readers take the high 16 bits of the external attributes as
            // a file mode.
            madeBy = (3 << 8) | 20;
            // 0120777 is S_IFLNK plus rwx for all; it is shifted into the upper half where Unix
            // modes live.
            info.external_fa = uLong(0120777u) << 16;
        }
        // An empty entry is stored, not deflated, so there is no compressed stream to write.
        const bool deflated = e.deflate && !e.data.isEmpty();
        const QByteArray stored = deflated ? rawDeflate(e.data) : e.data;
        // The real CRC is taken over the uncompressed bytes, as ZIP requires; the override
        // replaces it verbatim.
        const uLong crc = e.crc ? *e.crc
                                : crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size()));
        // raw=1 tells minizip that the bytes written are already in their final stored form; the
        // flag argument carries the UTF-8 bit.
        ok = ok
            && zipOpenNewFileInZip4_64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       deflated ? Z_DEFLATED : 0, deflated ? 6 : 0, 1, -MAX_WBITS, 8,
                                       Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, e.utf8Flag ? 0x800 : 0, 0)
                == ZIP_OK
            && (stored.isEmpty() || zipWriteInFileInZip(zip, stored.constData(), unsigned(stored.size())) == ZIP_OK)
            && zipCloseFileInZipRaw64(zip, ZPOS64_T(e.data.size()), crc) == ZIP_OK;
    }
    // The archive is closed even after an entry failed, so the file handle is released.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// One entry of an archive's central directory.
struct ListedEntry {
    QByteArray name;
    int method = -1;
    qint64 size = 0;
    unsigned flag = 0;
};

// Reads the central directory with minizip and returns each entry's raw name bytes, method,
// uncompressed size and flags in directory order. A file that cannot be opened gives an empty
// list, the same as an archive with no entries.
inline QList<ListedEntry> listZip(const QString& path)
{
    QList<ListedEntry> list;
#ifdef Q_OS_WIN
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    unzFile zip = unzOpen2_64(path.toStdWString().c_str(), &files);
#else
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
#endif
    if (!zip)
        return list;
    // A name longer than this buffer is cut short by unzGetCurrentFileInfo64.
    char name[4096];
    // The loop stops at the first status other than UNZ_OK, including the end-of-list status.
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        list.append({QByteArray(name, int(info.size_filename)), int(info.compression_method),
                     qint64(info.uncompressed_size), unsigned(info.flag)});
    }
    unzClose(zip);
    return list;
}

// Every file and folder below `root`, relative, "/"-separated, folders ending in "/", sorted.
inline QStringList treeOf(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // A symbolic link to a folder gets no trailing "/", so links stay distinguishable from
        // real folders in the list.
        out << QDir(root).relativeFilePath(path) + (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString());
    }
    // Sorting makes the result independent of the order the file system returns entries in.
    out.sort();
    return out;
}

// writeBytes with the folders it needs made first.
inline void writeFileIn(const QString& path, const QByteArray& bytes)
{
    // mkpath succeeds when the folder already exists, so this can run before every write.
    QDir().mkpath(QFileInfo(path).path());
    writeBytes(path, bytes);
}

// An archive laid out byte by byte, for what the library above will not write: entries that
// share data, sizes that lie, ZIP64 records as `zip -fz` writes them (the central directory's
// full 32-bit fields followed by a ZIP64 extra field, and the ZIP64 end records).
struct RawEntry {
    // Written byte for byte; no encoding flag is ever set.
    QByteArray name;
    QByteArray data;
    bool deflate = true;
    // Written into both headers in place of the real size, while the CRC still covers the real
    // data.
    std::optional<quint64> declaredSize;  // in place of the real unpacked size
    // Must be the index of an earlier entry; `offsets.at` is indexed with it, and no local header
    // or data is written for this entry.
    int sharesDataOf = -1;                // points at the local header of that earlier entry
};

struct RawLayout {
    // Writes 0xFFFFFFFF in the local sizes with a ZIP64 extra field, ZIP64 extras in every central
    // record, and the ZIP64 end record and locator.
    bool zip64 = false;
    // Overrides only the classic end record's directory offset, leaving the ZIP64 record's offset
    // true.
    std::optional<quint32> directoryOffset;  // in place of the real one
};

// Little-endian: the lowest byte goes first and higher bits beyond `bytes` are dropped. For
// example, putLe(out, 0x04034b50, 4) appends 50 4B 03 04.
inline void putLe(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// Builds local headers and data into `out` while collecting central records in `directory`, then
// appends the directory and the end records. Offsets are written as 32-bit fields.
inline QByteArray rawZip(const QList<RawEntry>& entries, RawLayout layout = {})
{
    QByteArray out;
    QByteArray directory;
    // Offset of each entry's local header, indexed by entry, so later entries can share an earlier
    // one's data.
    QList<quint64> offsets;
    for (const RawEntry& e : entries) {
        const QByteArray stored = e.deflate ? rawDeflate(e.data) : e.data;
        // Always the CRC of the real data, even when `declaredSize` lies.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
        const quint64 size = e.declaredSize ? *e.declaredSize : quint64(e.data.size());
        const quint16 method = e.deflate ? 8 : 0;
        quint64 offset = quint64(out.size());
        if (e.sharesDataOf >= 0) {
            offset = offsets.at(e.sharesDataOf);
        } else {
            // Local file header; 45 is the version needed for ZIP64, 20 the plain one.
            putLe(out, 0x04034b50, 4);
            putLe(out, layout.zip64 ? 45 : 20, 2);
            putLe(out, 0, 2);
            putLe(out, method, 2);
            // Modification time and date are both zero.
            putLe(out, 0, 4);
            putLe(out, crc, 4);
            putLe(out, layout.zip64 ? 0xFFFFFFFFu : quint64(stored.size()), 4);
            putLe(out, layout.zip64 ? 0xFFFFFFFFu : size, 4);
            putLe(out, e.name.size(), 2);
            // Extra length 20: a 4-byte header (ID 1, size 16) followed by two 8-byte sizes.
            putLe(out, layout.zip64 ? 20 : 0, 2);
            out += e.name;
            if (layout.zip64) {
                putLe(out, 1, 2);
                // In the ZIP64 extra field the uncompressed size comes before the compressed one.
                putLe(out, 16, 2);
                putLe(out, size, 8);
                putLe(out, quint64(stored.size()), 8);
            }
            out += stored;
        }
        offsets.append(offset);
        // 0xFFFFFFFF itself means "see ZIP64", so any size of 0xFFFFFFFF or more needs the extra
        // field. For example, a declared size of 0x100000000 sets bigSize even without ZIP64
        // layout.
        const bool bigSize = layout.zip64 || size > 0xFFFFFFFEu;
        putLe(directory, 0x02014b50, 4);
        putLe(directory, 45, 2);
        putLe(directory, 45, 2);
        putLe(directory, 0, 2);
        putLe(directory, method, 2);
        putLe(directory, 0, 4);
        putLe(directory, crc, 4);
        // The compressed size is always written as a plain 32-bit field, and only the uncompressed
        // size is escaped.
        putLe(directory, quint64(stored.size()), 4);
        putLe(directory, bigSize ? 0xFFFFFFFFu : size, 4);
        putLe(directory, e.name.size(), 2);
        // Extra length 12: a 4-byte header plus one 8-byte size, because only the uncompressed
        // size is in the extra field.
        putLe(directory, bigSize ? 12 : 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        // 0x10 is the DOS directory attribute, set for names ending in either slash.
        putLe(directory, e.name.endsWith('/') || e.name.endsWith('\\') ? 0x10 : 0, 4);
        // Only the low 32 bits are written; ZIP64 offsets are never emitted.
        putLe(directory, offset, 4);
        directory += e.name;
        if (bigSize) {
            putLe(directory, 1, 2);
            putLe(directory, 8, 2);
            putLe(directory, size, 8);
        }
    }
    const quint64 directoryOffset = quint64(out.size());
    out += directory;
    if (layout.zip64) {
        // Start of the ZIP64 end record, which the locator below points to.
        const quint64 record = quint64(out.size());
        putLe(out, 0x06064b50, 4);
        // Size of the rest of the record: the 56-byte fixed record minus the 12 bytes of signature
        // and this field.
        putLe(out, 44, 8);
        putLe(out, 45, 2);
        putLe(out, 45, 2);
        putLe(out, 0, 4);
        putLe(out, 0, 4);
        putLe(out, entries.size(), 8);
        putLe(out, entries.size(), 8);
        putLe(out, directory.size(), 8);
        putLe(out, directoryOffset, 8);
        // ZIP64 end locator: disk 0, the record's offset, and one disk in total.
        putLe(out, 0x07064b50, 4);
        putLe(out, 0, 4);
        putLe(out, record, 8);
        putLe(out, 1, 4);
    }
    // Classic end record; entry counts are cut to 16 bits by putLe.
    putLe(out, 0x06054b50, 4);
    // Disk number and start-of-directory disk, two 16-bit zeros written as one 4-byte field.
    putLe(out, 0, 4);
    putLe(out, entries.size(), 2);
    putLe(out, entries.size(), 2);
    putLe(out, directory.size(), 4);
    // With ZIP64 the classic offset is the 0xFFFFFFFF marker that sends readers to the ZIP64
    // record.
    putLe(out, layout.directoryOffset ? *layout.directoryOffset
                                      : (layout.zip64 ? 0xFFFFFFFFu : directoryOffset), 4);
    putLe(out, 0, 2);
    return out;
}
