// The outline kept beside the editor: its sections and the fold levels of the fold margin,
// worked out from the text the editor holds, also after edits in the middle of it.
#include "editor/codeeditor.h"
#include "editor/scriptoutline.h"

#include <Qsci/qsciscintillabase.h>

#include <gtest/gtest.h>

namespace {

using B = QsciScintillaBase;
constexpr int kHeader = B::SC_FOLDLEVELBASE | B::SC_FOLDLEVELHEADERFLAG;
constexpr int kInside = B::SC_FOLDLEVELBASE + 1;
constexpr int kOutside = B::SC_FOLDLEVELBASE;

QList<int> foldLevels(CodeEditor& editor)
{
    QList<int> levels;
    const long lines = editor.SendScintilla(B::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line)
        levels.append(int(editor.SendScintilla(B::SCI_GETFOLDLEVEL, line)
                          & (B::SC_FOLDLEVELNUMBERMASK | B::SC_FOLDLEVELHEADERFLAG)));
    return levels;
}

QList<int> sectionLines(const ScriptOutline& outline)
{
    QList<int> lines;
    for (const script::Section& section : outline.sections())
        lines.append(section.line);
    return lines;
}

} // namespace

TEST(ScriptOutlineFolds, SectionsOpenFoldsThatTheirLinesBelongTo)
{
    const struct {
        const char* name;
        const char* text;
        QList<int> sections;
        QList<int> levels;  // one for each of the editor's lines, the empty last one included
    } cases[] = {
        {"no sections", "SAY a\r\nSAY b", {}, {kOutside, kOutside}},
        {"lines before the first header belong to none", "; top\r\n[@main]\r\nSAY 你好\r\n",
         {1}, {kOutside, kHeader, kInside, kInside}},
        {"two sections, LF and CR LF", "[@a]\nx\r\n  [@b] ;note\r\ny", {0, 2}, {kHeader, kInside, kHeader, kInside}},
        {"no label, no fold", "[@]\r\n[@x\r\n", {}, {kOutside, kOutside, kOutside}},
    };
    for (const auto& c : cases) {
        CodeEditor editor;
        ScriptOutline outline(editor);
        editor.addTextUtf8(c.text);
        outline.refresh();
        EXPECT_EQ(sectionLines(outline), c.sections) << c.name;
        EXPECT_EQ(foldLevels(editor), c.levels) << c.name;
    }
}

TEST(ScriptOutlineFolds, EditsInTheMiddleAreFollowed)
{
    CodeEditor editor;
    ScriptOutline outline(editor);
    editor.addTextUtf8("[@a]\r\nx\r\n[@b]\r\ny\r\n");
    outline.refresh();
    ASSERT_EQ(sectionLines(outline), (QList<int>{0, 2}));

    // A header taken away in the middle: its lines fall into the section before.
    editor.setSel(9, 13);
    editor.replaceSelectionUtf8("z");
    ASSERT_EQ(editor.textViewUtf8(), editor.textUtf8());
    outline.refresh();
    EXPECT_EQ(sectionLines(outline), (QList<int>{0}));
    EXPECT_EQ(foldLevels(editor), (QList<int>{kHeader, kInside, kInside, kInside, kInside}));

    // A header typed before the first: the lines before it belong to it now.
    editor.setSel(0, 0);
    editor.replaceSelectionUtf8("[@new]\r\n");
    outline.refresh();
    EXPECT_EQ(sectionLines(outline), (QList<int>{0, 1}));
    EXPECT_EQ(outline.sections().first().label, QByteArray("@new"));
    EXPECT_EQ(foldLevels(editor), (QList<int>{kHeader, kHeader, kInside, kInside, kInside, kInside}));
}
