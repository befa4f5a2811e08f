// Comment, uncomment and colour tags on the editor's selection. The rules only add or remove
// ASCII characters, so they work on the editor's UTF-8 as it is: a UTF-8 multi-byte sequence
// never holds an ASCII byte.
#pragma once

#include <QByteArray>

class CodeEditor;

namespace commenttags {

// ";" before each non-empty line ("\r\n" ends a line); with fewer than two such lines, one
// ";" before the whole text, which otherwise stays as it is.
QByteArray Comment(const QByteArray& utf8);

// Every ";" removed, wherever it stands.
QByteArray Uncomment(const QByteArray& utf8);

// The NPC dialogue colour tag: "<" + text + "/FCOLOR=" + colour + ">".
QByteArray ColourTag(const QByteArray& utf8, const QByteArray& colourUtf8);

// The buttons "注释", "去注释" and "脚本染色:": each rewrites the editor's selection and does
// nothing when nothing is selected (or, for the colour, when the colour is empty).
void CommentSelection(CodeEditor& editor);
void UncommentSelection(CodeEditor& editor);
void ColourSelection(CodeEditor& editor, const QByteArray& colourUtf8);

} // namespace commenttags
