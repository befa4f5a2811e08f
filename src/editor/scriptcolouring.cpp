/*
 * Drives the editor's container-lexer styling from scriptlexer. When Scintilla reports
 * SCN_STYLENEEDED, styleNeeded styles whole lines, from the start of the first unstyled line to
 * the end of the line holding the requested position. Switching the colouring on or off, or
 * setting new commands, forgets which documents were styled and restarts styling of the current
 * document. Other documents are restyled once, when documentShown next fires for them.
 */
#include "editor/scriptcolouring.h"

#include "editor/codeeditor.h"
#include "editor/editorsetup.h"

namespace {

constexpr int kLexerContainer = 0;  // SCLEX_CONTAINER: the styling comes from us

// Packs a colour the way Scintilla expects, with red in the low byte: rgb(0, 128, 128) = 0 +
// 256*128 + 65536*128 = 8421376.
constexpr long rgb(int red, int green, int blue) { return long(red) + 256L * green + 65536L * blue; }

} // namespace

ScriptColouring::ScriptColouring(CodeEditor& editor, QObject* parent)
    : QObject(parent), m_editor(editor)
{
    connect(&m_editor, &QsciScintillaBase::SCN_STYLENEEDED, this, &ScriptColouring::styleNeeded);
    connect(&m_editor, &CodeEditor::documentShown, this, &ScriptColouring::onDocumentShown);
}

void ScriptColouring::restyleAll()
{
    // Clearing the set forgets every other document, so each one is restyled when next shown; the
    // current document is marked and restyled right away.
    m_styledDocuments.clear();
    m_styledDocuments.insert(m_editor.document());
    restyle();
}

void ScriptColouring::onDocumentShown()
{
    void* const doc = m_editor.document();
    // The document pointer is used only as an identity key and is never dereferenced here.
    if (m_styledDocuments.contains(doc))
        return;
    m_styledDocuments.insert(doc);
    restyle();
}

void ScriptColouring::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        m_editor.setLexer(kLexerContainer);
        applyStyles();
    } else {
        using B = QsciScintillaBase;
        m_editor.setLexer(kStandardLexer);
        // Switching off resets the fore colour to 0 (black) and bold to off for every script style
        // number from 0 up to StyleCount, before the standard styles are applied over them.
        for (int style = 0; style < scriptlexer::StyleCount; ++style) {
            m_editor.SendScintilla(B::SCI_STYLESETFORE, style, 0L);
            m_editor.SendScintilla(B::SCI_STYLESETBOLD, style, 0L);
        }
        ApplyStandardStyles(m_editor);
    }
    restyleAll();
}

void ScriptColouring::setCommands(const scriptlexer::Commands& commands)
{
    m_commands = commands;
    // While the colouring is off, the commands are only stored; setEnabled(true) restyles
    // everything with them later.
    if (m_enabled)
        restyleAll();
}

void ScriptColouring::applyStyles()
{
    using B = QsciScintillaBase;
    using namespace scriptlexer;
    const struct {
        int style;
        long colour;
        bool bold;
    } looks[] = {
        {Default, rgb(0, 0, 0), false},        {Comment, rgb(0, 128, 0), false},
        {Label, rgb(163, 21, 21), true},       {Directive, rgb(0, 0, 255), true},
        {Button, rgb(128, 0, 128), false},     {Variable, rgb(0, 128, 128), false},
        {ColourTag, rgb(255, 128, 0), false},  {Number, rgb(128, 0, 0), false},
        {Command1, rgb(0, 0, 160), false},     {Command2, rgb(0, 96, 192), false},
        {Command3, rgb(96, 0, 192), false},    {LabelRef, rgb(163, 21, 21), false},
    };
    for (const auto& look : looks) {
        m_editor.SendScintilla(B::SCI_STYLESETFORE, look.style, look.colour);
        m_editor.SendScintilla(B::SCI_STYLESETBOLD, look.style, long(look.bold));
    }
}

void ScriptColouring::restyle()
{
    // Everything is styled again as it comes into view, and the rest in idle time: styling
    // starts over from the top, and the redraw that follows styles what it shows. Styling the
    // whole text here would hold the window for seconds over a big script.
    using B = QsciScintillaBase;
    m_editor.SendScintilla(B::SCI_STARTSTYLING, 0L, 0L);
    m_editor.SendScintilla(B::SCI_COLOURISE, 0L, 0L);
}

void ScriptColouring::styleNeeded(int position)
{
    if (!m_enabled)
        return;
    using B = QsciScintillaBase;
    // Styling restarts at the start of the line holding the first unstyled position. For example,
    // if styling ended at 130 on a line that starts at 120, the range starts at 120 and the line
    // is styled whole again.
    const long endStyled = m_editor.SendScintilla(B::SCI_GETENDSTYLED);
    const long line = m_editor.SendScintilla(B::SCI_LINEFROMPOSITION, endStyled);
    const long start = m_editor.SendScintilla(B::SCI_POSITIONFROMLINE, line);
    // Whole lines only: the end is stretched to the end of its line.
    const long endLine = m_editor.SendScintilla(B::SCI_LINEFROMPOSITION, long(position));
    const long end = m_editor.SendScintilla(B::SCI_GETLINEENDPOSITION, endLine);
    // max keeps the range reaching at least the requested position, even when position lies past
    // the line's end position.
    const long stop = std::max<long>(end, position);
    // An empty or backward range means there is nothing to style, so no styling call is made.
    if (stop <= start)
        return;
    const QByteArray text = m_editor.textRangeUtf8(start, stop);
    const QByteArray styles = scriptlexer::StyleText(text, m_commands);
    m_editor.SendScintilla(B::SCI_STARTSTYLING, start, 0L);
    // SCI_SETSTYLINGEX applies one style byte per document byte from start. StyleText's result
    // therefore has to be as long as the UTF-8 text it was given.
    m_editor.SendScintilla(B::SCI_SETSTYLINGEX, styles.size(), styles.constData());
}

#include "moc_scriptcolouring.cpp"
