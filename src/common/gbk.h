// GBK (code page 936) conversion: the one place where text crosses between the GBK bytes
// of files, INI values and the database, and the QString/UTF-8 of widgets and the editor.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// GBK -> UTF-8 (the editor's encoding) in one step: the same text decode() gives, stray bytes
// kept as the same escape characters, so fromUtf8() gives every byte back.
QByteArray toUtf8(const QByteArray& gbkBytes);
// The same into `out`, replacing what it held and reusing its capacity: for a file decoded
// piece by piece. Decoding two pieces apart gives what decoding them as one gives when the
// first ends where wholeCharacters() says.
void toUtf8(const char* data, qsizetype size, QByteArray& out);
// The same into `out`, which has room for three bytes for each byte of `size`; returns how
// many it wrote.
qsizetype toUtf8(const char* data, qsizetype size, char* out);
// From this size on, toUtf8() writes the characters from a table of all of them (made from
// iconv on first use, in about 2 ms), three times as fast as iconv; shorter texts go through
// iconv itself. Either way the result is iconv's.
inline constexpr qsizetype kTableDecodeFrom = 4096;
// Makes that table now rather than for the first long text: for a moment when nothing waits,
// such as right after the window's first paint.
void prepareTableDecode();

// UTF-8 -> GBK: straight when every character has a GBK form, else through UTF-16 as
// encode() does.
QByteArray fromUtf8(const QByteArray& utf8Bytes);

// UTF-8 -> GBK straight, into `out` (its capacity reused), for text where every character has
// a GBK form, escape characters included: then `out` holds what fromUtf8() gives and the result
// is true. False as soon as a character has none or a byte is no UTF-8; `out` is then no text.
bool fromUtf8Exact(QByteArrayView utf8, QByteArray& out);

// Where a piece of `utf8` that starts at `from` and takes about `bytes` bytes ends: before the
// first byte of a character, so each piece converts as it would within the whole. (Inside a run
// of more than three bytes that are no UTF-8 the cut may fall anywhere; such bytes decode to
// U+FFFD, which GBK lacks, whatever the cut.)
qsizetype utf8PieceEnd(QByteArrayView utf8, qsizetype from, qsizetype bytes);

// The length of the longest start of `data` that ends right after a byte below 0x40, 0 when
// there is none. No GBK character goes on past such a byte (trail bytes start at 0x40; line
// ends, digits and most punctuation are below it), so a text may be cut there and decoded in
// pieces.
qsizetype wholeCharacters(const char* data, qsizetype size);

// Sizes up the UTF-8 that GBK text read in pieces decodes to, so the editor can take the text
// in one allocation without decoding it twice. Counts bytes, not characters: each byte above
// 0x7F adds half a byte, and one followed by a trail byte below 0x80 half a byte more, which is
// exact for every two-byte character of three UTF-8 bytes. The figure is above the real size
// for characters below U+0800 (one byte each) and for a character followed by a letter (half a
// byte), and below it only for stray bytes, which decode to three bytes each.
class Utf8Sizer {
public:
    void add(const char* data, qsizetype size);
    qsizetype size() const { return m_bytes + (m_high + m_lowTrails + 1) / 2; }

private:
    qsizetype m_bytes = 0;
    qsizetype m_high = 0;
    qsizetype m_lowTrails = 0;
    bool m_lastHigh = false;
};

// Convenience for the many literals the program shows or writes: UTF-8 source text to GBK.
inline QByteArray lit(const char* utf8) { return encode(QString::fromUtf8(utf8)); }

} // namespace gbk
