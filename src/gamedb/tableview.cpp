/*
 * Builds search text for each record of a table and exports chosen rows as CSV or tab-separated
 * text. RowSearch joins each record's lower-cased field texts into one string, and the pinyin
 * initials of its Alpha fields into another, with a control character between fields. matching
 * trims and lower-cases the query and keeps the records where either string contains it. tableRows
 * turns records into a header row and text rows, which csvText and tsvText join and the two file
 * functions encode for saving.
 */
#include "gamedb/tableview.h"

#include "common/gbk.h"
#include "common/pinyin.h"

namespace gamedb {
namespace {

// Separates the fields in the joined texts, so a match never spans two of them.
constexpr QChar kSeparator(0x1F);

// Quotes are added only when a comma, quote, CR or LF would otherwise break the row; inner quotes
// are doubled, so a"b becomes "a""b".
void appendCsvField(QString& out, const QString& value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
        out += value;
        return;
    }
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    out += QLatin1Char('"');
    out += quoted;
    out += QLatin1Char('"');
}

// Tab-separated text has no quoting, so tabs and line breaks become spaces; otherwise a value
// could split into an extra field or row.
void appendTsvField(QString& out, const QString& value)
{
    const qsizetype start = out.size();
    out += value;
    for (QChar* c = out.data() + start, *end = out.data() + out.size(); c != end; ++c)
        if (*c == QLatin1Char('\t') || *c == QLatin1Char('\n') || *c == QLatin1Char('\r'))
            *c = QLatin1Char(' ');
}

// The rows joined: fields by `separator`, each written by `append`, every row ended by `lineEnd`.
template <typename Append>
QString joinedRows(const QList<QStringList>& rows, QChar separator, QStringView lineEnd, Append append)
{
    // One extra character per value for its separator, so the reservation covers the joined text
    // except for the quotes CSV may add.
    qsizetype size = 0;
    for (const QStringList& row : rows)
        for (const QString& value : row)
            size += value.size() + 1;
    QString out;
    out.reserve(size + rows.size() * lineEnd.size());
    for (const QStringList& row : rows) {
        for (qsizetype f = 0; f < row.size(); ++f) {
            if (f > 0)
                out += separator;
            append(out, row[f]);
        }
        out += lineEnd;
    }
    return out;
}

} // namespace

RowSearch::RowSearch(const ParadoxTable& table)
{
    const int fieldCount = int(table.fields().size());
    m_text.reserve(table.recordCount());
    m_initials.reserve(table.recordCount());
    for (int r = 0; r < table.recordCount(); ++r) {
        QString text;
        QString initials;
        for (int f = 0; f < fieldCount; ++f) {
            text += table.text(r, f).toLower();
            text += kSeparator;
            if (table.fields()[f].type == FieldType::Alpha) {
                // Initials are taken from the stored GBK bytes, so a Chinese name can be found by
                // typing the first letters of its syllables.
                initials += QString::fromLatin1(pinyin::PinyinInitials(table.alphaBytes(r, f)));
                initials += kSeparator;
            }
        }
        m_text.append(text);
        m_initials.append(initials);
    }
}

QString RowSearch::prepareQuery(const QString& query)
{
    return query.trimmed().toLower();
}

bool RowSearch::matches(int record, const QString& preparedQuery) const
{
    // An empty query matches every record.
    return preparedQuery.isEmpty() || m_text[record].contains(preparedQuery)
           || m_initials[record].contains(preparedQuery);
}

QList<int> RowSearch::matching(const QString& query) const
{
    const QString prepared = prepareQuery(query);
    QList<int> records;
    for (int r = 0; r < m_text.size(); ++r)
        if (matches(r, prepared))
            records.append(r);
    return records;
}

// The header row comes first, then the records in the order given.
QList<QStringList> tableRows(const ParadoxTable& table, const QList<int>& records)
{
    QList<QStringList> rows;
    QStringList header;
    for (const Field& field : table.fields())
        header.append(field.name);
    rows.append(header);
    for (int r : records) {
        QStringList row;
        for (int f = 0; f < table.fields().size(); ++f)
            row.append(table.text(r, f));
        rows.append(row);
    }
    return rows;
}

QString csvText(const QList<QStringList>& rows, QStringView lineEnd)
{
    return joinedRows(rows, QLatin1Char(','), lineEnd, appendCsvField);
}

QString tsvText(const QList<QStringList>& rows, QStringView lineEnd)
{
    return joinedRows(rows, QLatin1Char('\t'), lineEnd, appendTsvField);
}

QByteArray csvFileBytes(const QList<QStringList>& rows)
{
    // The UTF-8 byte-order mark comes before the text.
    return QByteArray("\xEF\xBB\xBF") + csvText(rows).toUtf8();
}

QByteArray tsvGbkFileBytes(const QList<QStringList>& rows)
{
    // The tab-separated export is saved in GBK, the encoding the tables' own names use.
    return gbk::encode(tsvText(rows));
}

} // namespace gamedb
