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

// A unified diff ("---", "+++", "@@" lines, `context` lines around each change), one line per
// element, lines without their LF. Empty when the texts are the same.
QStringList UnifiedDiff(const CompareText& left, const CompareText& right, const QString& leftName,
                        const QString& rightName, const QList<DiffHunk>& hunks, int context = 3);

} // namespace compare
