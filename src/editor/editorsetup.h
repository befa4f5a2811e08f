// The editor's fixed look: lexer, fonts, colours, margins and markers, set once when the main
// window is created. Styles belong to the editor view, so every document shown later looks
// the same.
#pragma once

class CodeEditor;

void SetUpEditor(CodeEditor& editor);

// The lexer of the standard look, and the standard look's colours alone (put back when the
// script colouring is switched off).
extern const int kStandardLexer;
void ApplyStandardStyles(CodeEditor& editor);

// Makes the Windows font names the scripts' look is written for ("宋体") resolve to an
// installed CJK font where they do not exist, so Chinese never shows as boxes. Idempotent.
void MapChineseFontNames();

// Sizes the line-number margin to the widest number of the shown document; returns the width.
// SetUpEditor keeps it sized from then on.
int SizeLineNumberMargin(CodeEditor& editor);
