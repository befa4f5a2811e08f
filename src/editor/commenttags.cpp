/*
 * Rewrites the editor's selected UTF-8 as commented, uncommented or colour-tagged text. Each
 * Selection function reads the selection, returns early when it is empty, and replaces it with the
 * result of the matching transform. Comment splits the text into lines with nonEmptyLines.
 */
#include "editor/commenttags.h"

#include "editor/codeeditor.h"

#include <QList>

namespace commenttags {

namespace {

// The non-empty lines between "\r\n" breaks. Plain byte search is right for UTF-8, where
// neither byte of a break occurs inside a multi-byte character.
QList<QByteArray> nonEmptyLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf("\r\n", start);
        if (end < 0)
            end = text.size();
        if (end > start)
            lines.append(text.mid(start, end - start));
        // Skips the two break bytes. When no break was found, end equals size, so start passes it
        // and the loop stops.
        start = end + 2;
    }
    return lines;
}

} // namespace

QByteArray Comment(const QByteArray& utf8)
{
    if (utf8.isEmpty())
        return utf8;
    const QList<QByteArray> lines = nonEmptyLines(utf8);
    // For example, "a\r\n" holds one non-empty line and becomes ";a\r\n". "a\r\n\r\nb" becomes
    // ";a\r\n;b\r\n": the empty line is dropped and a final break is added.
    if (lines.size() < 2)
        return ';' + utf8;
    QByteArray out;
    for (const QByteArray& line : lines)
        out += ';' + line + "\r\n";
    return out;
}

QByteArray Uncomment(const QByteArray& utf8)
{
    QByteArray out = utf8;
    out.replace(';', QByteArray());
    return out;
}

QByteArray ColourTag(const QByteArray& utf8, const QByteArray& colourUtf8)
{
    return '<' + utf8 + "/FCOLOR=" + colourUtf8 + '>';
}

void CommentSelection(CodeEditor& editor)
{
    const QByteArray selected = editor.selectedTextUtf8();
    if (selected.isEmpty())
        return;
    editor.replaceSelectionUtf8(Comment(selected));
}

void UncommentSelection(CodeEditor& editor)
{
    const QByteArray selected = editor.selectedTextUtf8();
    if (selected.isEmpty())
        return;
    editor.replaceSelectionUtf8(Uncomment(selected));
}

void ColourSelection(CodeEditor& editor, const QByteArray& colourUtf8)
{
    // The colour is checked before the selection, so an empty colour never reads the selection at
    // all.
    if (colourUtf8.isEmpty())
        return;
    const QByteArray selected = editor.selectedTextUtf8();
    if (selected.isEmpty())
        return;
    editor.replaceSelectionUtf8(ColourTag(selected, colourUtf8));
}

} // namespace commenttags
