/*
 * Owns a stored result set and a cursor on its current row. The constructor fetches the first row,
 * so reads work at once. readText and readInt find a column by name on the current row, nextRow
 * moves on, and free() releases everything. The type is move-only: a move leaves the source empty,
 * and destruction frees whatever is still held.
 */
#include "remote/remoteresult.h"

#include <mysql.h>

#include <cstring>
#include <limits>
#include <utility>

RemoteResult::RemoteResult(st_mysql_res* result) : m_result(result)
{
    if (m_result) {
        m_columns = mysql_num_fields(m_result);
        // Fetching here means a caller reads row one first and calls nextRow() after each row, as
        // ReadProductList does.
        fetch();
    }
}

RemoteResult::RemoteResult(RemoteResult&& other) noexcept
    : m_result(std::exchange(other.m_result, nullptr)),
      m_row(std::exchange(other.m_row, nullptr)),
      m_lengths(std::exchange(other.m_lengths, nullptr)),
      m_columns(std::exchange(other.m_columns, 0))
{
}

RemoteResult& RemoteResult::operator=(RemoteResult&& other) noexcept
{
    if (this != &other) {
        free();
        m_result = std::exchange(other.m_result, nullptr);
        m_row = std::exchange(other.m_row, nullptr);
        m_lengths = std::exchange(other.m_lengths, nullptr);
        m_columns = std::exchange(other.m_columns, 0);
    }
    return *this;
}

RemoteResult::~RemoteResult()
{
    free();
}

quint64 RemoteResult::rowCount() const
{
    return m_result ? mysql_num_rows(m_result) : 0;
}

void RemoteResult::fetch()
{
    m_row = mysql_fetch_row(m_result);
    // The lengths are kept because values may hold zero bytes, so C-string length cannot be used.
    m_lengths = m_row ? mysql_fetch_lengths(m_result) : nullptr;
}

int RemoteResult::columnIndex(const char* column) const
{
    if (!m_result)
        return -1;
    const MYSQL_FIELD* fields = mysql_fetch_fields(m_result);
    for (unsigned i = 0; i < m_columns; ++i) {
        // Exact, case-sensitive name match, searched linearly on every read.
        if (std::strcmp(fields[i].name, column) == 0)
            return int(i);
    }
    return -1;
}

bool RemoteResult::readText(const char* column, QByteArray& value) const
{
    if (!m_row)
        return false;
    const int i = columnIndex(column);
    if (i < 0)
        return false;
    // SQL NULL still counts as read and gives an empty array.
    value = m_row[i] ? QByteArray(m_row[i], qsizetype(m_lengths[i])) : QByteArray();
    return true;
}

bool RemoteResult::readInt(const char* column, qint32& value) const
{
    if (!m_row)
        return false;
    const int i = columnIndex(column);
    if (i < 0)
        return false;
    // SQL NULL reads as 0 and returns true.
    value = m_row[i] ? parseInt(m_row[i], m_lengths[i]) : 0;
    return true;
}

// Skips leading blanks and tabs, takes one sign, and reads digits up to the first non-digit.
// Out-of-range values are clamped: "12ab" gives 12, "" gives 0, and "99999999999" gives the qint32
// maximum.
qint32 RemoteResult::parseInt(const char* text, unsigned long length)
{
    unsigned long i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    qint64 value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping just past 2147483648 keeps the qint64 from overflowing and still lets
        // "-2147483648" reach the qint32 minimum exactly.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            break;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

bool RemoteResult::nextRow()
{
    // Once past the last row, the cursor stays there and every later call returns false.
    if (!m_row)
        return false;
    fetch();
    return m_row != nullptr;
}

void RemoteResult::free()
{
    if (m_result)
        mysql_free_result(m_result);
    // Nulling everything lets free() run twice, here and in the destructor, without releasing the
    // set again.
    m_result = nullptr;
    m_row = nullptr;
    m_lengths = nullptr;
    m_columns = 0;
}
