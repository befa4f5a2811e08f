// Cutting the world files of a version into lines and fields. They are GBK text written by
// hand on Windows: fields are separated by blanks or tabs, a line whose first visible byte is
// ";" is a comment. The only bytes that need care are "[", "]", "|" and "\", which can be the
// second byte of a two-byte character; the separators (blank, tab, ",", ":") never can.
#pragma once

#include <QByteArray>
#include <QList>

namespace world::text {

// The lines of a file (LF or CR LF), without their line ends; line i is lines[i - 1].
QList<QByteArray> Lines(const QByteArray& text);

// The line without leading and trailing blanks and tabs; empty for a comment line.
QByteArray Content(const QByteArray& line);

// The fields of `text`, cut at every byte of `separators` (runs of them count once). A field
// that starts with a double quote runs to the next one, blanks included, without the quotes:
// NPC names may be written that way.
QList<QByteArray> Fields(const QByteArray& text, const char* separators = " \t");

// Where each field of Fields(text, separators) stands: its first byte and its length (inside
// the quotes for a quoted field), so one field can be rewritten in place.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
};
QList<Span> FieldSpans(const QByteArray& text, const char* separators = " \t");

// Where the ASCII byte `c` first stands on its own (not as the second byte of a two-byte
// character) at or after `from`; -1 when it does not.
qsizetype FindAscii(const QByteArray& text, char c, qsizetype from = 0);

// A decimal integer (an optional sign, digits only).
bool ToInt(const QByteArray& field, int* value);

// The key a name is compared by: ASCII letters upper-cased, two-byte characters untouched.
QByteArray Key(const QByteArray& name);

} // namespace world::text
