/*
 * Sets the editor's fixed look through Scintilla messages. SetUpEditor maps the Chinese font name
 * first, so the font given to the default and line-number styles resolves. It then sets the lexer,
 * fonts, call-tip colours, tab width and the colours of ApplyStandardStyles, and lays out two
 * margins: margin 0 for red markers and margin 1 for line numbers. SizeLineNumberMargin runs once
 * during set-up and again on every UI update and every document switch, so the number margin
 * follows the shown document's line count.
 */
#include "editor/editorsetup.h"

#include "editor/codeeditor.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace {

// Scintilla takes a colour as one number: red + 256 * green + 65536 * blue.
constexpr long rgb(int red, int green, int blue)
{
    return long(red) + 256L * green + 65536L * blue;
}

constexpr unsigned long kStyleDefault = 32;
constexpr unsigned long kStyleLineNumber = 33;
constexpr unsigned long kStyleBraceLight = 34;
constexpr unsigned long kStyleIndentGuide = 37;
constexpr const char* kSongTi = "宋体";
constexpr int kLineNumberLeast = 9;    // the margin's width with no number to show
constexpr int kLineNumberPadding = 6;  // room on both sides of the widest number  // UTF-8, as QScintilla takes font names

} // namespace

const int kStandardLexer = 8;  // SCLEX_VB

void MapChineseFontNames()
{
    const QString songTi = QString::fromUtf8(kSongTi);
    // An installed family, or a mapping already made here or elsewhere, leaves everything as it
    // is, which makes repeat calls harmless.
    if (QFontDatabase::hasFamily(songTi) || !QFont::substitutes(songTi).isEmpty())
        return;
    // The first installed one wins; the WenQuanYi font is the one the set-up script installs.
    QFont::insertSubstitutions(songTi, {QStringLiteral("WenQuanYi Micro Hei"),
                                        QStringLiteral("Noto Sans CJK SC"),
                                        QStringLiteral("Noto Serif CJK SC"),
                                        QStringLiteral("AR PL UMing CN")});
}

void SetUpEditor(CodeEditor& e)
{
    using B = QsciScintillaBase;
    MapChineseFontNames();

    e.SendScintilla(B::SCI_SETSTYLEBITS, 5);
    e.setLexer(kStandardLexer);
    e.setLexerProperty("styling.within.preprocessor", "1");
    e.SendScintilla(B::SCI_STYLESETFONT, kStyleDefault, kSongTi);
    e.SendScintilla(B::SCI_STYLESETSIZE, kStyleDefault, 12L);

    e.SendScintilla(B::SCI_CALLTIPSETBACK, rgb(255, 255, 225));
    e.SendScintilla(B::SCI_CALLTIPSETFORE, rgb(0, 0, 0));
    e.SendScintilla(B::SCI_CALLTIPSETFOREHLT, rgb(0, 0, 255));

    e.emptyUndoBuffer();
    e.setTabWidth(4);
    e.SendScintilla(B::SCI_SETINDENTATIONGUIDES, 0);

    ApplyStandardStyles(e);

    e.SendScintilla(B::SCI_SETMARGINTYPEN, 0ul, long(B::SC_MARGIN_SYMBOL));
    e.SendScintilla(B::SCI_SETMARGINWIDTHN, 0ul, 15L);
    // A margin mask has bit n for marker n: 2 lets margin 0 show marker 1 only, the small red
    // rectangle defined below, and margin 1's mask of 1 shows marker 0 only.
    e.SendScintilla(B::SCI_SETMARGINMASKN, 0ul, 2L);
    // Sensitive: a click in margin 0 is reported as a margin-click notification instead of
    // selecting the line.
    e.SendScintilla(B::SCI_SETMARGINSENSITIVEN, 0ul, 1L);

    e.SendScintilla(B::SCI_MARKERDEFINE, 1ul, long(B::SC_MARK_SMALLRECT));
    e.SendScintilla(B::SCI_MARKERSETFORE, 1ul, rgb(255, 0, 0));
    e.SendScintilla(B::SCI_MARKERSETBACK, 1ul, rgb(255, 0, 0));
    e.SendScintilla(B::SCI_SETMARGINCURSORN, 0ul, long(B::SC_CURSORARROW));

    e.SendScintilla(B::SCI_SETMARGINTYPEN, 1ul, long(B::SC_MARGIN_NUMBER));
    e.SendScintilla(B::SCI_SETMARGINWIDTHN, 1ul, 9L);
    e.SendScintilla(B::SCI_SETMARGINMASKN, 1ul, 1L);

    e.SendScintilla(B::SCI_STYLESETFONT, kStyleLineNumber, kSongTi);
    e.SendScintilla(B::SCI_STYLESETSIZE, kStyleLineNumber, 10L);
    e.SendScintilla(B::SCI_STYLESETFORE, kStyleLineNumber, rgb(0, 0, 0));
    e.SendScintilla(B::SCI_STYLESETBACK, kStyleLineNumber, rgb(236, 236, 236));
    e.SendScintilla(B::SCI_SETMARGINCURSORN, 1ul, long(B::SC_CURSORREVERSEARROW));

    // The numbers of a long script need more than 9 pixels: the margin follows the line count
    // of the shown document (after every change and every document switch).
    SizeLineNumberMargin(e);
    // The editor is both sender and context, so both connections end with it and the captured
    // reference never outlives it.
    QObject::connect(&e, &QsciScintillaBase::SCN_UPDATEUI, &e, [&e](int) { SizeLineNumberMargin(e); });
    QObject::connect(&e, &CodeEditor::documentShown, &e, [&e] { SizeLineNumberMargin(e); });
}

int SizeLineNumberMargin(CodeEditor& e)
{
    using B = QsciScintillaBase;
    const long lines = e.SendScintilla(B::SCI_GETLINECOUNT);
    // Measures a string of nines as long as the line count: 1234 lines measure "9999" in the
    // line-number style, and the width is that text width plus 6, never under 9 pixels.
    const QByteArray widest(qMax(1, int(QByteArray::number(qlonglong(lines)).size())), '9');
    const int width = qMax(kLineNumberLeast,
                           int(e.SendScintilla(B::SCI_TEXTWIDTH, kStyleLineNumber, widest.constData()))
                               + kLineNumberPadding);
    // Set only when the width changes: this runs on every UI update, and most of them keep the
    // same digit count.
    if (e.SendScintilla(B::SCI_GETMARGINWIDTHN, 1ul) != width)
        e.SendScintilla(B::SCI_SETMARGINWIDTHN, 1ul, long(width));
    return width;
}

// Only colours are set here, never the lexer or fonts; styles the table leaves out keep whatever
// colours they already have.
void ApplyStandardStyles(CodeEditor& e)
{
    using B = QsciScintillaBase;
    e.SendScintilla(B::SCI_STYLESETFORE, kStyleIndentGuide, rgb(128, 128, 128));
    e.SendScintilla(B::SCI_STYLESETBACK, kStyleIndentGuide, rgb(255, 255, 255));

    const struct {
        unsigned long style;
        long colour;
    } foregrounds[] = {
        {0, rgb(0, 0, 0)},       {1, rgb(0, 128, 0)},   {2, rgb(128, 0, 0)},
        {3, rgb(0, 0, 255)},     {4, rgb(0, 128, 128)}, {5, rgb(0, 0, 255)},
        {6, rgb(0, 0, 255)},     {8, rgb(0, 136, 255)}, {kStyleBraceLight, rgb(0, 0, 255)},
    };
    for (const auto& f : foregrounds)
        e.SendScintilla(B::SCI_STYLESETFORE, f.style, f.colour);
    e.SendScintilla(B::SCI_STYLESETBACK, kStyleBraceLight, rgb(255, 0, 0));
    e.SendScintilla(B::SCI_STYLESETFORE, 10ul, rgb(128, 0, 0));
}
