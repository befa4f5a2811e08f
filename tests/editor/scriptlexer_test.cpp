// The script colouring: each kind of mark of a script line gets its style, byte for byte.
#include "editor/scriptlexer.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptlexer;

// One letter per style, so a row reads like the line it colours.
QByteArray render(const QByteArray& styles)
{
    static const char letters[] = ".CLDBVTN123R";
    QByteArray out;
    for (char s : styles)
        out += letters[static_cast<unsigned char>(s)];
    return out;
}

TEST(ScriptLexer, StylesEachKindOfMark)
{
    const Commands commands = {{"CHECKLEVEL", 1}, {"GIVE", 2}, {"GOTO", 3}};
    struct Case { const char* line; const char* styles; } cases[] = {
        {";comment @x", "CCCCCCCCCCC"},
        {"[@main] x", "LLLLLLL.."},
        {"#IF", "DDD"},
        {"#elseact", "DDDDDDDD"},
        {"#IFX", "...."},
        {"checklevel 10", "1111111111.NN"},
        {"give x 5", "2222...N"},
        {"goto @next", "3333.RRRRR"},
        {"<ok/@buy> <$USER>", "BBBBBBBBB.VVVVVVV"},
        {"%A1+{FCOLOR}", "VVV.TTTTTTTT"},
        {"<a > b", "......"},
        {"x5", ".."},
    };
    // Streaming c.line after the check names the failing line, since every row shares one
    // assertion.
    for (const Case& c : cases)
        EXPECT_EQ(render(StyleText(c.line, commands)), QByteArray(c.styles)) << c.line;
}

TEST(ScriptLexer, LinesAreIndependentAndChineseIsNeverCut)
{
    const QByteArray text = QByteArray(";注释\r\n<购买/@买>\r\ngive 金币 1");
    const QByteArray styles = StyleText(text, {{"GIVE", 2}});
    ASSERT_EQ(styles.size(), text.size());
    // second and third are the byte offsets where lines two and three start; the "- 2" in the
    // checks below leaves out the preceding CR LF. For example, ";注释\r\n" is 9 bytes in UTF-8 (1 +
    // 3 + 3 + 2), so second is 9 and the comment style must cover exactly 7 bytes.
    const qsizetype second = text.indexOf('\n') + 1;
    const qsizetype third = text.indexOf('\n', second) + 1;
    EXPECT_EQ(render(styles.left(second - 2)), QByteArray(second - 2, 'C'));
    EXPECT_EQ(render(styles.mid(second, third - second - 2)), QByteArray(third - second - 2, 'B'));
    // Only "give" takes the command style, and the final "1" is styled as a number, even though
    // "金币" sits between them.
    EXPECT_EQ(render(styles.mid(third, 4)), QByteArray("2222"));
    EXPECT_EQ(render(styles.right(1)), QByteArray("N"));
}

} // namespace
