// What the window and `korvane-cli db` do with a table's rows: find the rows that match typed
// text or pinyin initials, and turn rows into CSV or tab-separated text.
#pragma once

#include "gamedb/paradoxtable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gamedb {

// Per record, the texts a filter is matched against, worked out once when the table is read
// so that each keystroke is a plain substring search.
class RowSearch {
public:
    explicit RowSearch(const ParadoxTable& table);
    // True when `query` (already prepared with prepareQuery) occurs in any field of the record,
    // ignoring case, or in the pinyin initials of any of its text fields. An empty query
    // matches every record.
    bool matches(int record, const QString& preparedQuery) const;
    static QString prepareQuery(const QString& query);
    // The records that match, in table order.
    QList<int> matching(const QString& query) const;

private:
    QList<QString> m_text;     // lower-cased field texts, joined
    QList<QString> m_initials; // pinyin initials of the text fields, joined
};

// The header (field names) and then one line per record of `records`.
QList<QStringList> tableRows(const ParadoxTable& table, const QList<int>& records);

// Comma-separated values, fields quoted where needed.
QString csvText(const QList<QStringList>& rows, QStringView lineEnd = u"\r\n");
// Tab-separated values; tabs and line breaks inside a value become spaces.
QString tsvText(const QList<QStringList>& rows, QStringView lineEnd = u"\r\n");

// The files the window writes: CSV in UTF-8 with a byte-order mark (so spreadsheet programs
// read the Chinese), and tab-separated text in GBK.
QByteArray csvFileBytes(const QList<QStringList>& rows);
QByteArray tsvGbkFileBytes(const QList<QStringList>& rows);

} // namespace gamedb
