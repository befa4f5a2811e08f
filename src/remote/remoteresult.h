// RemoteResult: the whole result of one SELECT, held in client memory, read row by row by
// column name. The cursor starts on the first row. Owns the client library's result set and
// releases it in free() or, at the latest, when it goes away.
#pragma once

#include <QByteArray>
#include <QtGlobal>

struct st_mysql_res;

class RemoteResult {
public:
    RemoteResult() = default;
    // Takes ownership of a stored result set (null gives the empty result).
    explicit RemoteResult(st_mysql_res* result);
    RemoteResult(RemoteResult&& other) noexcept;
    RemoteResult& operator=(RemoteResult&& other) noexcept;
    RemoteResult(const RemoteResult&) = delete;
    RemoteResult& operator=(const RemoteResult&) = delete;
    ~RemoteResult();

    // 0 for the empty result.
    quint64 rowCount() const;

    // Read the named column (exact name) of the row under the cursor into `value`; the
    // cursor stays. A column the result lacks, an empty result or a cursor past the last row
    // leave `value` as it was and give false. NULL reads as empty text or 0.
    bool readText(const char* column, QByteArray& value) const;
    // Decimal text to integer: leading blanks skipped, an optional sign, the leading digits;
    // no digits give 0; values beyond 32 bits are clamped.
    bool readInt(const char* column, qint32& value) const;

    // One row forward; false once past the last row.
    bool nextRow();

    // Releases the result set; the result is empty afterwards.
    void free();

    bool isEmpty() const { return m_result == nullptr; }

    static qint32 parseInt(const char* text, unsigned long length);

private:
    int columnIndex(const char* column) const;
    void fetch();

    st_mysql_res* m_result = nullptr;
    char** m_row = nullptr;
    unsigned long* m_lengths = nullptr;
    unsigned m_columns = 0;
};
