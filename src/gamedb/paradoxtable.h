// ParadoxTable: a Paradox data table (.DB) of a version's Mud2\DB folder read whole into memory,
// with the file offset of every field, so a value can be shown and changed in place. Our own
// reader rather than pxlib: pxlib decodes text through the code page the header claims (real
// Monster.DB files claim Korean while holding GBK), reads a blank Long as -2147483648 on 64-bit
// systems, and does not tell where a field's bytes lie, which an in-place edit needs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace gamedb {

// Field types as the header stores them.
enum class FieldType : quint8 {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

struct Field {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;   // bytes in a record
    int offset = 0; // from the start of a record
};

// True for the types whose values this program shows as text and can change.
bool isEditable(FieldType type);

class ParadoxTable {
public:
    // Reads `path`; false with `error` naming the file and the fault when it is no readable
    // Paradox data table (damaged, cut short, encrypted, or another kind of file).
    bool read(const QString& path, QString* error);
    // The same from bytes already in memory; `name` is what messages call the file.
    bool parse(const QByteArray& bytes, const QString& name, QString* error);

    const QString& path() const { return m_path; }
    const QByteArray& bytes() const { return m_bytes; }
    const QList<Field>& fields() const { return m_fields; }
    int recordCount() const { return int(m_records.size()); }
    int blockSize() const { return m_blockSize; }
    int codePage() const { return m_codePage; }
    // The field called `name` (ASCII case ignored), -1 when there is none.
    int fieldIndex(const QString& name) const;

    // Where field `field` of record `record` lies in the file.
    qsizetype fieldOffset(int record, int field) const;
    QByteArray rawField(int record, int field) const;
    // The value: an invalid QVariant for a blank field; QString (Alpha, decoded as GBK),
    // qlonglong (Short, Long, AutoInc), double (Number, Currency), bool (Logical), QDate, QTime.
    QVariant value(int record, int field) const;
    // The value as the window and the exports show it; blank is the empty text.
    QString text(int record, int field) const;
    // Alpha bytes up to the first zero byte, as GBK.
    QByteArray alphaBytes(int record, int field) const;

    // Puts `bytes` (exactly the field's size) into the in-memory copy.
    void setRawField(int record, int field, const QByteArray& bytes);

private:
    QString m_path;
    QByteArray m_bytes;
    QList<Field> m_fields;
    QList<qsizetype> m_records; // file offset of each record, in block-chain order
    int m_recordSize = 0;
    int m_blockSize = 0;
    int m_codePage = 0;
};

// The stored bytes of `text` for `field`; false with `error` (naming the field) when the value
// does not fit: a name longer than the field in GBK, a character GBK lacks, a number that is no
// number or lies outside the field's range, or a type this program does not change. An empty
// text gives the blank value.
bool encodeValue(const Field& field, const QString& text, QByteArray* bytes, QString* error);

// Decodes stored bytes of `field` as ParadoxTable::value does.
QVariant decodeValue(const Field& field, const char* data);

} // namespace gamedb
