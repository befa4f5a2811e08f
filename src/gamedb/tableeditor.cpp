/*
 * Edits a Paradox table one field at a time, writing the whole file again for each change. open
 * reads the table and takes a stamp of the file (size, modification time, inode), along with a
 * copy of its bytes. setValue encodes the text, and when the bytes differ it calls write and
 * records the change for undo. undo writes the last change's old bytes back through the same
 * write. write refuses when the stamp has changed, writes the backup once per session, writes
 * atomically, reads back to compare, and only then updates the in-memory table and the stamp.
 */
#include "gamedb/tableeditor.h"

#include "filework/atomicwriter.h"

#include <QFile>
#include <QFileInfo>

namespace gamedb {
namespace {

QString unchanged(const QString& path, const QString& reason)
{
    return QString::fromUtf8("%1，数据表 %2 未改动").arg(reason, path);
}

} // namespace

QString TableEditor::backupPath(const QString& tablePath)
{
    return tablePath + QStringLiteral(".bak");
}

TableEditor::Stamp TableEditor::stampOf(const QString& path)
{
    Stamp stamp;
    const FileStamp file = FileStampOf(path);
    if (!file.valid())
        return stamp;
    stamp.size = file.size;
    stamp.modified = file.modifiedNs;
    stamp.inode = file.inode;
    return stamp;
}

bool TableEditor::open(const QString& path, QString* error)
{
    ParadoxTable table;
    // The stamp is taken before the read, so a change made between the two makes the first write
    // refuse.
    const Stamp stamp = stampOf(path);
    if (!table.read(path, error))
        return false;
    m_table = std::move(table);
    m_original = m_table.bytes();
    m_stamp = stamp;
    // A new session writes its own backup at its first change.
    m_backedUp = false;
    m_undo.clear();
    return true;
}

bool TableEditor::setValue(int record, int field, const QString& text, QString* message)
{
    // An index out of range returns false without setting `message`.
    if (record < 0 || record >= m_table.recordCount() || field < 0 || field >= m_table.fields().size())
        return false;
    QByteArray bytes;
    if (!encodeValue(m_table.fields()[field], text, &bytes, message))
        return false;
    const QByteArray before = m_table.rawField(record, field);
    // Identical bytes write nothing, so no backup is written and no undo entry is added.
    if (before == bytes)
        return true;
    if (!write(record, field, bytes, message))
        return false;
    // The change is recorded only after the write succeeded.
    m_undo.append({record, field, before, bytes});
    return true;
}

bool TableEditor::undo(QString* message)
{
    if (m_undo.isEmpty())
        return false;
    // The entry is copied and removed only after its write succeeds, so a failed undo can be tried
    // again.
    const Change change = m_undo.last();
    if (!write(change.record, change.field, change.before, message))
        return false;
    m_undo.removeLast();
    return true;
}

bool TableEditor::write(int record, int field, const QByteArray& bytes, QString* message)
{
    const QString path = m_table.path();
    auto fail = [&](const QString& reason) {
        if (message)
            *message = unchanged(path, reason);
        return false;
    };
    // Any change in size, modification time or inode since this session's last read or write means
    // another program touched the file.
    if (!(stampOf(path) == m_stamp))
        return fail(QString::fromUtf8("文件在读取后已被其他程序改动，请重新打开"));
    // The atomic writer follows links; a table or backup that is a link could send the bytes
    // out of the version's folder, so neither is written through one.
    for (const QString& file : {path, backupPath(path)})
        if (QFileInfo(file).isSymLink())
            return fail(QString::fromUtf8("%1 是符号链接，不通过它写入").arg(file));
    QString reason;
    // The backup takes the bytes found at open, not the current ones, so later changes in the same
    // session never alter it.
    if (!m_backedUp) {
        if (!WriteFileAtomically(backupPath(path), m_original, &reason))
            return fail(QString::fromUtf8("无法写入备份 %1：%2").arg(backupPath(path), reason));
        m_backedUp = true;
    }
    // The new file is the whole in-memory table with only this field's bytes replaced, so its size
    // is unchanged.
    QByteArray changed = m_table.bytes();
    changed.replace(m_table.fieldOffset(record, field), bytes.size(), bytes);
    if (!WriteFileAtomically(path, changed, &reason))
        return fail(QString::fromUtf8("写入失败：%1").arg(reason));
    QFile check(path);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != changed) {
        // The rename happened, so the old bytes are only in the backup now.
        if (message)
            *message = QString::fromUtf8("写入后读回的 %1 与写入的内容不同，原表保存在 %2")
                           .arg(path, backupPath(path));
        return false;
    }
    // Memory is updated only once the file matches it, so the two never disagree after a failed
    // write.
    m_table.setRawField(record, field, bytes);
    // The file is stamped again after this session's own write, so the next write does not take it
    // for a foreign change.
    m_stamp = stampOf(path);
    return true;
}

} // namespace gamedb
