// GBK (code page 936) conversion: the one place where text crosses between the GBK bytes
// of files, INI values and the database, and the QString/UTF-8 of widgets and the editor.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace gbk {

// Decodes GBK bytes. A byte that does not start a valid GBK character is kept as the
// private-use character U+F700 + byte, so encode() gives the very same byte back and a
// file with stray bytes survives an open/save round trip unchanged.
QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);

// Decodes bytes up to the first zero byte, as text read from files and controls is taken.
QString decodeUntilNul(const QByteArray& bytes);

// Encodes to GBK. Characters GBK cannot hold are written as '?' and their indexes in
// `text` are appended to `unencodable` when it is given.
QByteArray encode(const QString& text, QList<qsizetype>* unencodable = nullptr);

// True when every character of `text` has a GBK form.
bool canEncode(const QString& text);

// UTF-8 (the editor's encoding) <-> GBK, through UTF-16.
QByteArray toUtf8(const QByteArray& gbkBytes);
QByteArray fromUtf8(const QByteArray& utf8Bytes);

// Convenience for the many literals the program shows or writes: UTF-8 source text to GBK.
inline QByteArray lit(const char* utf8) { return encode(QString::fromUtf8(utf8)); }

} // namespace gbk
