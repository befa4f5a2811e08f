// TableEditor: one editing session on a Paradox table. A change writes the whole file again
// through the atomic writer with only that field's bytes different, reads it back to compare,
// and can be undone. Before the session's first change the table as it was is kept beside it
// as "<name>.bak" (replacing the backup of an earlier session). Records are never added or
// removed: the block chain and the header stay as they were.
#pragma once

#include "gamedb/paradoxtable.h"

#include <QList>
#include <QString>

namespace gamedb {

class TableEditor {
public:
    // Reads the table; false with `error` when it is no readable table.
    bool open(const QString& path, QString* error);

    const ParadoxTable& table() const { return m_table; }

    // Sets field `field` of record `record` to `text` (empty for blank) and writes the table.
    // False when the value is refused or the write failed; `message` then says why and that the
    // table was left as it was. Setting a field to the value it holds writes nothing.
    bool setValue(int record, int field, const QString& text, QString* message);

    bool canUndo() const { return !m_undo.isEmpty(); }
    // Puts back the bytes the last change replaced, writing the table the same way.
    bool undo(QString* message);

    // The backup file of this table.
    static QString backupPath(const QString& tablePath);

private:
    struct Change {
        int record;
        int field;
        QByteArray before;
        QByteArray after;
    };
    struct Stamp {
        qint64 size = -1;
        qint64 modified = 0;
        quint64 inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);
    bool write(int record, int field, const QByteArray& bytes, QString* message);

    ParadoxTable m_table;
    QByteArray m_original; // the file as the session found it, for the backup
    Stamp m_stamp;
    bool m_backedUp = false;
    QList<Change> m_undo;
};

} // namespace gamedb
