// The rules of a search in the document: where it runs, which flags it uses and what counts
// as a hit. No widget here: the editor's own search is passed in as a function, so the same
// rules serve the find window, the replace window and the "下一处"/"上一处" commands.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace findsearch {

enum class Direction { Down, Up };

// The ticks of the windows. All off is the plain search: case ignored, partial words
// allowed, no wrap-around.
struct Options {
    bool wholeWord = false;
    bool matchCase = false;
    bool wrapAround = false;
};

// A range for the editor's search; a start above the end searches backwards.
struct Range {
    long start = 0;
    long end = 0;
};

struct Hit {
    bool found = false;
    long start = -1;
    long end = -1;
};

// Downward: from the selection's end to the document's end. Upward: from the selection's
// start back to 0, so the nearest occurrence before the selection comes first.
Range SearchRange(Direction direction, long selectionStart, long selectionEnd, long length);

// Scintilla's SCFIND_* bits for the ticked options.
int Flags(const Options& options);

// The editor's search (SCI_FINDTEXT): returns the position found or -1, and writes the found
// range, which stays at -1 when nothing was found.
using Finder = std::function<long(int flags, const QByteArray& utf8, long start, long end,
                                  long* foundStart, long* foundEnd)>;

// One search for `utf8` from the current selection. With wrapAround, a search that reaches
// the document's end (or start, going up) without a hit tries the whole document once more.
Hit Search(const Finder& finder, const QByteArray& utf8, Direction direction,
           long selectionStart, long selectionEnd, long length, const Options& options);

// Every occurrence of `from` replaced by `to`, left to right, without overlaps; ASCII letters
// compare without case unless `matchCase`. Works on UTF-16 for documents that hold characters
// GBK cannot (the GBK path would turn them into '?').
QString ReplaceAllText(const QString& text, const QString& from, const QString& to,
                       bool matchCase, int* count = nullptr);

} // namespace findsearch
