// The search rules against the real editing component: range, direction, the found rule and
// the ticked options.
#include "editor/codeeditor.h"
#include "editor/findsearch.h"

#include <gtest/gtest.h>

namespace {

using findsearch::Direction;
using findsearch::Options;

// One row of the table. selStart and selEnd give the selection the search starts from, in UTF-8
// bytes. start and end are the expected hit, checked only when found is true.
struct SearchCase {
    const char* name;
    const char* text;        // UTF-8
    long selStart;
    long selEnd;
    Direction direction;
    const char* needle;
    Options options;
    bool found;
    long start;
    long end;
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

// The editor is built with no selection; the selection exists only as the two numbers passed to
// Search.
TEST_P(SearchTest, FindsFromTheSelection)
{
    const SearchCase& c = GetParam();
    CodeEditor editor;
    editor.addTextUtf8(c.text);
    // Search reaches the editor only through this Finder, so the real findText does the matching
    // while Search picks the range and the wrap.
    const findsearch::Finder finder = [&editor](int flags, const QByteArray& utf8, long start,
                                                long end, long* fs, long* fe) {
        return editor.findText(flags, utf8, start, end, fs, fe);
    };
    const findsearch::Hit hit = findsearch::Search(finder, c.needle, c.direction, c.selStart,
                                                   c.selEnd, editor.length(), c.options);
    EXPECT_EQ(hit.found, c.found);
    if (c.found) {
        EXPECT_EQ(hit.start, c.start);
        EXPECT_EQ(hit.end, c.end);
    }
}

// Options takes three flags in order: whole word, match case and wrap. Each constant here ticks at
// most one of them.
const Options plain{};
const Options wholeWord{true, false, false};
const Options matchCase{false, true, false};
const Options wrap{false, false, true};

// Worked cases. With an empty selection at 0, a hit starting at 0 is found. In "欢迎光临 欢迎" the first
// four characters take 12 bytes and the space takes one, so the second 欢迎 runs from 13 to 19. With
// whole word ticked, "xabc" is skipped and the hit is at 5..8. wrap_down finds nothing after byte
// 7 and starts again at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTest,
    ::testing::Values(
        // The downward search starts behind the selection, so a selected hit is passed over.
        SearchCase{"down_after_selection", "abc abc abc", 0, 3, Direction::Down, "abc", plain, true, 4, 7},
        SearchCase{"down_at_selection_end", "abcabc", 0, 0, Direction::Down, "abc", plain, true, 0, 3},
        SearchCase{"up_nearest_before", "abc abc abc", 8, 11, Direction::Up, "abc", plain, true, 4, 7},
        SearchCase{"up_reaches_position_0", "abc xyz", 4, 7, Direction::Up, "abc", plain, true, 0, 3},
        SearchCase{"down_case_ignored", "xx ABC", 0, 0, Direction::Down, "abc", plain, true, 3, 6},
        SearchCase{"down_partial_word", "xabcx", 0, 0, Direction::Down, "abc", plain, true, 1, 4},
        SearchCase{"down_not_found", "abc abc", 4, 7, Direction::Down, "abc", plain, false, 0, 0},
        SearchCase{"up_not_found", "xyz abc", 0, 3, Direction::Up, "abc", plain, false, 0, 0},
        SearchCase{"absent", "hello", 0, 0, Direction::Down, "abc", plain, false, 0, 0},
        // Byte offsets into UTF-8: 欢迎 is six bytes.
        SearchCase{"chinese", "欢迎光临 欢迎", 0, 6, Direction::Down, "欢迎", plain, true, 13, 19},
        SearchCase{"match_case_ticked", "ABC abc", 0, 0, Direction::Down, "abc", matchCase, true, 4, 7},
        SearchCase{"whole_word_ticked", "xabc abc", 0, 0, Direction::Down, "abc", wholeWord, true, 5, 8},
        SearchCase{"wrap_down", "abc xyz", 4, 7, Direction::Down, "abc", wrap, true, 0, 3},
        SearchCase{"wrap_up", "xyz abc", 0, 3, Direction::Up, "abc", wrap, true, 4, 7},
        // Wrapping upward starts again from the end: the nearest hit before it, not the first.
        SearchCase{"wrap_up_two_matches", "xyz abc abc", 0, 3, Direction::Up, "abc", wrap, true, 8, 11},
        SearchCase{"wrap_absent", "xyz", 0, 0, Direction::Down, "abc", wrap, false, 0, 0}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// ReplaceAllText works on a QString rather than on the editor. Only ASCII letters are folded when
// case is ignored, so "ÄBC" and "äbc" never match.
TEST(ReplaceAllText, IgnoresAsciiCaseOnlyAndKeepsOtherCharacters)
{
    int count = 0;
    const QString text = QString::fromUtf8("abc ABC Abc 中文 😀abc ÄBC äbc");
    // The count comes out as 4: "abc", "ABC", "Abc" and the "abc" after the emoji.
    EXPECT_EQ(findsearch::ReplaceAllText(text, QStringLiteral("abc"), QStringLiteral("x"), false, &count),
              QString::fromUtf8("x x x 中文 😀x ÄBC äbc"));
    EXPECT_EQ(count, 4);
    // With match case on, only the two lowercase "abc" change; the count pointer is left out here.
    EXPECT_EQ(findsearch::ReplaceAllText(text, QStringLiteral("abc"), QStringLiteral("x"), true),
              QString::fromUtf8("x ABC Abc 中文 😀x ÄBC äbc"));
    // Matches don't overlap, so "aaaa" gives "aa".
    EXPECT_EQ(findsearch::ReplaceAllText(QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("a"), false),
              QStringLiteral("aa"));
    // An empty search returns the text unchanged.
    EXPECT_EQ(findsearch::ReplaceAllText(text, QString(), QStringLiteral("x"), false), text);
}

} // namespace
