// Comment, uncomment and colour tags: the rules on UTF-8 text and their use on the selection.
#include "editor/commenttags.h"

#include "editor/codeeditor.h"

#include <gtest/gtest.h>

namespace {

// One Comment case: name becomes the test's name suffix, selected is the input and expected is
// Comment's exact output.
struct CommentCase {
    const char* name;
    const char* selected;
    const char* expected;
};

class CommentTest : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentTest, CommentsNonEmptyLines)
{
    // Per these cases, only CR LF ends a line, so "a\nb\nc" gets a single ';'. When several lines
    // are commented, each ends with CR LF, so "a\r\nb" becomes ";a\r\n;b\r\n".
    EXPECT_EQ(commenttags::Comment(GetParam().selected), QByteArray(GetParam().expected));
}

// The lambda names each instance after its case, so a failure reports e.g.
// Cases/CommentTest.chinese.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommentTest,
    ::testing::Values(
        CommentCase{"empty", "", ""},
        CommentCase{"one_line", "#SAY", ";#SAY"},
        CommentCase{"one_line_with_break", "#SAY\r\n", ";#SAY\r\n"},
        CommentCase{"one_line_among_blanks", "\r\n#SAY\r\n\r\n", ";\r\n#SAY\r\n\r\n"},
        CommentCase{"three_lines_with_blank", "a\r\n\r\nb\r\nc", ";a\r\n;b\r\n;c\r\n"},
        CommentCase{"two_lines_with_break", "a\r\nb\r\n", ";a\r\n;b\r\n"},
        CommentCase{"bare_line_feeds_are_one_line", "a\nb\nc", ";a\nb\nc"},
        CommentCase{"chinese", "#SAY 欢迎\r\n光临", ";#SAY 欢迎\r\n;光临\r\n"}),
    [](const ::testing::TestParamInfo<CommentCase>& info) { return std::string(info.param.name); });

TEST(Uncomment, RemovesEverySemicolonAndKeepsChinese)
{
    // Every ';' goes, not just one at a line start: ";;a ; b" becomes "a  b", keeping both spaces.
    EXPECT_EQ(commenttags::Uncomment(";#SAY 欢迎;光临\r\n;;a ; b"), QByteArray("#SAY 欢迎光临\r\na  b"));
}

TEST(ColourTag, WrapsTheText)
{
    // The colour goes inside the closing part of the tag: <text/FCOLOR=colour>.
    EXPECT_EQ(commenttags::ColourTag("欢迎", "250"), QByteArray("<欢迎/FCOLOR=250>"));
}

TEST(CommentTags, RewriteOnlyTheSelection)
{
    CodeEditor editor;
    editor.addTextUtf8("前 欢迎 后\r\n");
    // Offsets are UTF-8 bytes: 前 is 3 bytes plus the space, so 欢迎 starts at 4 and ends 6 bytes
    // later, at 10.
    const long start = 4;               // after "前 "
    const long end = start + 6;         // 欢迎
    editor.setSel(start, end);
    commenttags::ColourSelection(editor, "250");
    EXPECT_EQ(editor.textUtf8(), QByteArray("前 <欢迎/FCOLOR=250> 后\r\n"));

    // With the whole one-line text selected, a single ';' goes in front, and Uncomment below takes
    // it away again.
    editor.setSel(0, editor.length());
    commenttags::CommentSelection(editor);
    EXPECT_EQ(editor.textUtf8(), QByteArray(";前 <欢迎/FCOLOR=250> 后\r\n"));

    editor.setSel(0, editor.length());
    commenttags::UncommentSelection(editor);
    EXPECT_EQ(editor.textUtf8(), QByteArray("前 <欢迎/FCOLOR=250> 后\r\n"));
}

TEST(CommentTags, NothingSelectedOrNoColourChangesNothing)
{
    CodeEditor editor;
    editor.addTextUtf8(";a\r\nb");
    // An empty selection at 2 leaves the text as it was for all three operations, and so does a
    // real selection with an empty colour.
    editor.setSel(2, 2);
    commenttags::CommentSelection(editor);
    commenttags::UncommentSelection(editor);
    commenttags::ColourSelection(editor, "250");
    editor.setSel(0, 2);
    commenttags::ColourSelection(editor, "");
    EXPECT_EQ(editor.textUtf8(), QByteArray(";a\r\nb"));
}

} // namespace
