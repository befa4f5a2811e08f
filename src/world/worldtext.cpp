/*
 * Splits the GBK world files into lines and fields, and supplies the small helpers the parsers
 * need: trimming, field offsets, an ASCII search that respects two-byte characters, strict integer
 * parsing and the key names are compared by. FieldSpans is the core. Fields copies out its spans,
 * and MovedLine uses the spans directly to rewrite fields in place.
 */
#include "world/worldtext.h"

#include "common/gbktext.h"

#include <cstring>

namespace world::text {

QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // A final line end adds no empty line: "a\n" gives ["a"], "a\n\n" gives ["a", ""], and empty
    // text gives no lines.
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == '\r')
            --stop;
        lines.append(text.mid(start, stop - start));
        start = next;
    }
    return lines;
}

QByteArray Content(const QByteArray& line)
{
    qsizetype begin = 0, end = line.size();
    while (begin < end && (line.at(begin) == ' ' || line.at(begin) == '\t'))
        ++begin;
    while (end > begin && (line.at(end - 1) == ' ' || line.at(end - 1) == '\t'))
        --end;
    // A line of only blanks also gives empty, the same as a comment.
    if (begin == end || line.at(begin) == ';')
        return QByteArray();
    return line.mid(begin, end - begin);
}

QList<Span> FieldSpans(const QByteArray& text, const char* separators)
{
    QList<Span> spans;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // '\0' is excluded because strchr finds the string's terminator when asked for it, which would
    // make a NUL byte a separator.
    auto isSeparator = [separators](char c) { return c != '\0' && std::strchr(separators, c) != nullptr; };
    while (i < n) {
        while (i < n && isSeparator(text.at(i)))
            ++i;
        if (i >= n)
            break;
        if (text.at(i) == '"') {
            const qsizetype close = text.indexOf('"', i + 1);
            // An unmatched quote falls through and is read as an ordinary field, quote included.
            if (close > i) {
                spans.append({i + 1, close - i - 1});
                i = close + 1;
                continue;
            }
        }
        const qsizetype start = i;
        while (i < n && !isSeparator(text.at(i)))
            i += (static_cast<unsigned char>(text.at(i)) >= 0x80 && i + 1 < n) ? 2 : 1;
        spans.append({start, i - start});
    }
    return spans;
}

QList<QByteArray> Fields(const QByteArray& text, const char* separators)
{
    QList<QByteArray> fields;
    for (const Span& span : FieldSpans(text, separators))
        fields.append(text.mid(span.start, span.length));
    return fields;
}

qsizetype FindAscii(const QByteArray& text, char c, qsizetype from)
{
    const qsizetype n = text.size();
    // Walk from the line start, not from `from`, so a trail byte is never taken for a lead.
    for (qsizetype i = 0; i < n;) {
        if (static_cast<unsigned char>(text.at(i)) >= 0x80) {
            i += 2;
            continue;
        }
        if (i >= from && text.at(i) == c)
            return i;
        ++i;
    }
    return -1;
}

bool ToInt(const QByteArray& field, int* value)
{
    if (field.isEmpty())
        return false;
    qsizetype i = (field.at(0) == '-' || field.at(0) == '+') ? 1 : 0;
    // More than 10 characters cannot be an int. "4294967295" passes this check and the digit
    // check, and toInt's ok flag then rejects it.
    if (i == field.size() || field.size() > 10)
        return false;
    for (qsizetype j = i; j < field.size(); ++j) {
        if (field.at(j) < '0' || field.at(j) > '9')
            return false;
    }
    bool ok = false;
    *value = field.toInt(&ok);
    return ok;
}

QByteArray Key(const QByteArray& name)
{
    return gbktext::AsciiUpper(name);
}

} // namespace world::text
