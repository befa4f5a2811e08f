// The line compare behind the text compare window and `korvane-cli diff`: Myers' O(ND)
// algorithm in its linear-space form (the middle snake), written here rather than taken from a
// library because the rules around it are ours (GBK text compared as characters, the ignore
// options applied to the keys, marks inside a changed line by the same algorithm on
// characters), and it is a hundred lines. Lines that occur only on one side cannot match
// anything and are set aside before the search, so two unrelated files cost little.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace compare {

struct LineDiffOptions {
    bool ignoreTrailingBlanks = false;  // spaces and tabs at a line's end
    bool ignoreCase = false;            // ASCII letters
    bool ignoreLineEnds = false;        // a CR before the LF
};

// One run of lines that differ: `leftCount` lines from `leftStart` replaced by `rightCount`
// lines from `rightStart` (0-based). A count of 0 is a pure insertion or removal.
struct DiffHunk {
    int leftStart = 0, leftCount = 0;
    int rightStart = 0, rightCount = 0;
    bool operator==(const DiffHunk&) const = default;
};

// Lines as the compare sees them: split at LF, each keeping a CR before it.
QStringList SplitCompareLines(const QString& text, bool* endsWithNewline = nullptr);

// The shortest edit between the two line lists, as hunks in order.
QList<DiffHunk> DiffLines(const QStringList& left, const QStringList& right, const LineDiffOptions& options = {});

// The same on lines given as bytes, compared exactly (no ignore options: GBK bytes cannot be
// case-folded without walking their characters). For the command line, which decodes only the
// lines it prints.
QList<DiffHunk> DiffByteLines(const QList<QByteArrayView>& left, const QList<QByteArrayView>& right);

// A run of changed characters inside one line (QString indexes, so never inside a character).
struct CharRange {
    int start = 0, length = 0;
    bool operator==(const CharRange&) const = default;
};

// The characters that differ between two lines of a changed hunk.
void DiffChars(const QString& left, const QString& right, const LineDiffOptions& options,
               QList<CharRange>* leftRanges, QList<CharRange>* rightRanges);

} // namespace compare
