// The colouring of server scripts: one style per byte for a run of whole lines, worked out line
// by line (nothing in a script carries over a line end), so the editor styles only what it shows
// and typing in a big script never waits on the colouring. Works on the editor's UTF-8 text;
// every byte of a Chinese character is 0x80 or more, so no ASCII mark is ever taken from inside one.
#pragma once

#include <QByteArray>
#include <QHash>

namespace scriptlexer {

enum Style : unsigned char {
    Default = 0,
    Comment = 1,     // a line beginning with ";"
    Label = 2,       // a section header "[@main]"
    Directive = 3,   // #IF #ACT #ELSEACT #SAY #ELSESAY #CALL
    Button = 4,      // <text/@label>
    Variable = 5,    // <$NAME> and %NAME
    ColourTag = 6,   // {...}
    Number = 7,
    Command1 = 8,    // a library command of kind 1, 2 or 3
    Command2 = 9,
    Command3 = 10,
    LabelRef = 11,   // @label outside a button
    StyleCount = 12,
};

// Upper-cased command -> kind (1 to 3), as the word library gives them.
using Commands = QHash<QByteArray, int>;

// Styles for `text` (whole lines): one byte per byte of text.
QByteArray StyleText(const QByteArray& text, const Commands& commands);

} // namespace scriptlexer
