// A text file as the compare reads it: GBK, as Windows-made versions are written, unless it is
// valid UTF-8 behind a byte-order mark; and the unified diff of two such files.
#pragma once

#include "compare/linediff.h"

#include <QString>
#include <QStringList>

namespace compare {

struct CompareText {
    QString text;               // decoded, without a byte-order mark
    QStringList lines;          // SplitCompareLines(text)
    bool endsWithNewline = true;
    bool utf8 = false;          // read as UTF-8 (it had a BOM)
    QString error;              // why it could not be read; empty on success
};

// Reads and decodes one file; a missing or unreadable file gives `error`.
CompareText ReadCompareText(const QString& path);
// The same from bytes already read.
CompareText DecodeCompareText(const QByteArray& bytes);

// A file's lines as bytes, for the command line: nothing is decoded until a line is printed.
struct CompareBytes {
    QByteArray bytes;                // the file, a byte-order mark left out
    QList<QByteArrayView> lines;     // into `bytes`, split at LF, each keeping a CR before it
    bool endsWithNewline = true;
    bool utf8 = false;
    QString error;
    QByteArray lineUtf8(qsizetype index) const;  // one line for the terminal
};
CompareBytes ReadCompareBytes(const QString& path);

// A unified diff ("---", "+++", "@@" lines, `context` lines around each change) in UTF-8, each
// line ending in LF. Empty when the texts are the same.
QByteArray UnifiedDiff(const CompareBytes& left, const CompareBytes& right, const QString& leftName,
                       const QString& rightName, const QList<DiffHunk>& hunks, int context = 3);

} // namespace compare
