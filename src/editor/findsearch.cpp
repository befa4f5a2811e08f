/*
 * Carries out the search rules declared in findsearch. Search turns the ticks into Scintilla flags
 * with Flags, picks the first range with SearchRange and runs the passed-in Finder there; only
 * when nothing was found and wrap-around is ticked does it run the Finder once more over the whole
 * document in the same direction. ReplaceAllText works apart from the editor, scanning a QString
 * left to right with matchesAt.
 */
#include "editor/findsearch.h"

#include <Qsci/qsciscintillabase.h>

namespace findsearch {

// Up gives a backward range because its start is above its end. For example, with the selection at
// 10..14 in a document of length 100, down searches 14..100 and up searches 10..0.
Range SearchRange(Direction direction, long selectionStart, long selectionEnd, long length)
{
    if (direction == Direction::Down)
        return Range{selectionEnd, length};
    return Range{selectionStart, 0};
}

int Flags(const Options& options)
{
    int flags = 0;
    if (options.wholeWord)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    if (options.matchCase)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    return flags;
}

namespace {

Hit searchIn(const Finder& finder, const QByteArray& utf8, int flags, Range range)
{
    Hit hit;
    long foundStart = -1;
    long foundEnd = -1;
    finder(flags, utf8, range.start, range.end, &foundStart, &foundEnd);
    // A hit is recognised by its range, not by the returned position: an occurrence at the
    // very start of the document still ends above 0.
    if (foundStart > 0 || foundEnd > 0) {
        hit.found = true;
        hit.start = foundStart;
        hit.end = foundEnd;
    }
    return hit;
}

} // namespace

Hit Search(const Finder& finder, const QByteArray& utf8, Direction direction,
           long selectionStart, long selectionEnd, long length, const Options& options)
{
    const int flags = Flags(options);
    Hit hit = searchIn(finder, utf8, flags,
                       SearchRange(direction, selectionStart, selectionEnd, length));
    if (hit.found || !options.wrapAround)
        return hit;
    // Going up, the wrap runs from the document's end back to 0, so the last occurrence in the
    // document comes first.
    const Range whole = direction == Direction::Down ? Range{0, length} : Range{length, 0};
    return searchIn(finder, utf8, flags, whole);
}

namespace {

// Only A to Z are folded; every other character, including full-width letters, compares exactly.
inline char16_t lowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

bool matchesAt(const QString& text, qsizetype pos, const QString& needle, bool matchCase)
{
    if (pos + needle.size() > text.size())
        return false;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        const char16_t a = text.at(pos + i).unicode();
        const char16_t b = needle.at(i).unicode();
        if (matchCase ? a != b : lowerAscii(a) != lowerAscii(b))
            return false;
    }
    return true;
}

} // namespace

QString ReplaceAllText(const QString& text, const QString& from, const QString& to,
                       bool matchCase, int* count)
{
    int n = 0;
    // An empty `from` would match at every position without moving on, so the text comes back
    // unchanged with a count of 0.
    if (from.isEmpty()) {
        if (count)
            *count = 0;
        return text;
    }
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (matchesAt(text, pos, from, matchCase)) {
            out += to;
            // Skipping past the whole match keeps occurrences from overlapping. Replacing "aa" in
            // "aaa" makes one replacement and keeps the last "a".
            pos += from.size();
            ++n;
            continue;
        }
        // A surrogate pair moves as one character, so a match never starts in its middle.
        const qsizetype step = (text.at(pos).isHighSurrogate() && pos + 1 < text.size()) ? 2 : 1;
        out += QStringView(text).mid(pos, step);
        pos += step;
    }
    if (count)
        *count = n;
    return out;
}

} // namespace findsearch
