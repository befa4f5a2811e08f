// Reading and writing script files for the document workspace. Files are GBK bytes; the
// editor's text crosses as QString. Reading keeps stray bytes, so a file opened and saved
// without edits comes back byte for byte; writing is atomic and refuses text that GBK cannot
// hold instead of writing "?" in its place.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace documentio {

struct LoadedFile {
    bool readable = false;  // false: missing or unreadable; the text is empty
    bool heldNul = false;   // the file held a zero byte; the text stops before it
    QString text;           // GBK decoded, up to the first zero byte
};

// Reads a whole file (native path).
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

// The line end a document types: the one its text uses most (CR LF, LF or CR), so a file
// keeps its own style and a file that mixes them gets no new kind. A text without line ends,
// and a tie that involves CR LF, types CR LF as the scripts' home system does.
enum class LineEnd { CrLf, Lf, Cr };
LineEnd LineEndOf(const QString& text);

// 1-based line numbers of the given character indexes of `text`; CR LF, CR and LF each end
// a line, as in the editor. Duplicates are merged; the result is ascending.
QList<int> LineNumbers(const QString& text, const QList<qsizetype>& indexes);

} // namespace documentio
