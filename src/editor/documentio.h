// Reading and writing script files for the document workspace. Files are GBK bytes; the
// editor's text crosses as UTF-8 pieces both ways (other callers save a QString).
// Reading keeps stray bytes, so a file opened and saved without edits comes back byte for byte;
// writing is atomic and refuses text that GBK cannot hold instead of writing "?" in its place.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace documentio {

// The line end a document types: the one its text uses most (CR LF, LF or CR), so a file
// keeps its own style and a file that mixes them gets no new kind. A text without line ends,
// and a tie that involves CR LF, types CR LF as the scripts' home system does.
enum class LineEnd { CrLf, Lf, Cr };
LineEnd LineEndOf(const QString& text);

// Counts the line ends of a text that comes in pieces (a CR LF may be cut between two).
class LineEndCounter {
public:
    void add(const char* text, qsizetype size);
    void add(const QChar* text, qsizetype size);
    LineEnd result() const;

private:
    qsizetype m_crlf = 0, m_lf = 0, m_cr = 0; // every CR and every LF, CR LF counted apart too
    bool m_pendingCr = false; // the last piece ended with a CR
};

// Where the text of a file being read goes: `reserve` once with the size of the whole text
// (UTF-8 bytes, an estimate, see gbk::Utf8Sizer) before anything else, then `append` with each
// piece in order. A piece always ends after a whole character.
struct Utf8Sink {
    std::function<void(qsizetype bytes)> reserve;
    std::function<void(const char* utf8, qsizetype size)> append;
};

struct ReadReport {
    bool readable = false;  // false: missing or unreadable; what went to the sink is not the file
    bool heldNul = false;   // the file held a zero byte; the text stops before it
    LineEnd lineEnd = LineEnd::CrLf;
};

// Pieces of a file are read, and decoded, this many bytes at a time.
inline constexpr qsizetype kReadPieceBytes = 1 << 20;

// Reads a file (native path), GBK decoded to UTF-8 up to the first zero byte, into `sink`
// piece by piece: no copy of the whole file or of its whole text is ever held, so the sink's
// buffer is the only one. The file is read twice (the first time only to size the text up);
// the second reading is served from the system's file cache. A file of more than two pieces is
// decoded on a thread of its own, a piece ahead of the sink; the sink is only ever called on
// the caller's thread.
ReadReport ReadUtf8(const QString& path, const Utf8Sink& sink,
                    qsizetype pieceBytes = kReadPieceBytes);

// The length in bytes of the file's longest line (line ends not counted), read piece by piece;
// -1 when the file cannot be read.
qint64 LongestLine(const QString& path, qsizetype pieceBytes = kReadPieceBytes);

struct LoadedFile {
    bool readable = false;  // false: missing or unreadable; the text is empty
    bool heldNul = false;   // the file held a zero byte; the text stops before it
    QString text;           // GBK decoded, up to the first zero byte
};

// Reads a whole file (native path) into a QString, as ReadUtf8 reads it.
LoadedFile Read(const QString& path);

struct WriteResult {
    enum class Status { Written, Unencodable, Failed };
    Status status = Status::Written;
    QList<int> badLines;    // Unencodable: 1-based lines holding such characters, ascending
    QString badCharacter;   // Unencodable: the first such character
    QString reason;         // Failed: the system's reason
    bool ok() const { return status == Status::Written; }
};

// Encodes `text` as GBK and writes it atomically to `path` (native path). Nothing is written
// when some character has no GBK form.
WriteResult Write(const QString& path, const QString& text);

// The same for the editor's UTF-8 text, encoded and written a piece at a time, so a big script
// goes out without a copy of its whole text in each encoding; the result is Write's.
WriteResult WriteUtf8(const QString& path, QByteArrayView utf8);

// 1-based line numbers of the given character indexes of `text`; CR LF, CR and LF each end
// a line, as in the editor. Duplicates are merged; the result is ascending.
QList<int> LineNumbers(const QString& text, const QList<qsizetype>& indexes);

} // namespace documentio
