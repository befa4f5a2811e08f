// The split window's cutting of lines into a left and a right column.
#include "common/gbk.h"
#include "textutil/splitcolumns.h"

#include <gtest/gtest.h>

using gbk::lit;

namespace {

struct SplitCase {
    const char* name;
    const char* source;
    const char* separator;
    const char* left;
    const char* right;
};

// Test names in ctest's listing show the case, not the bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitIntoColumnsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitIntoColumnsTest, PutsTheFirstTwoPiecesIntoTheColumns)
{
    const SplitCase& c = GetParam();
    const textutil::SplitColumns out = textutil::SplitIntoColumns(lit(c.source), lit(c.separator));
    EXPECT_EQ(out.left, lit(c.left));
    EXPECT_EQ(out.right, lit(c.right));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitIntoColumnsTest,
    ::testing::Values(
        SplitCase{"PiecesAfterTheSecondDropped", "a=b=c", "=", "a\r\n", "b\r\n"},
        SplitCase{"EmptyTextAfterSeparatorIsNoPiece", "a=", "=", "", ""},
        SplitCase{"EmptyFirstPiece", "=b", "=", "\r\n", "b\r\n"},
        SplitCase{"TwoSeparatorsGiveTwoEmptyPieces", "==", "=", "\r\n", "\r\n"},
        SplitCase{"LineWithoutSeparator", "abc", "=", "", ""},
        SplitCase{"LinesInOrder", "a=b=c\r\na=\r\nno\r\n=b\r\nk=v\r\n", "=", "a\r\n\r\nk\r\n",
                  "b\r\nb\r\nv\r\n"},
        SplitCase{"LongerSeparator", "key->value", "->", "key\r\n", "value\r\n"},
        SplitCase{"ChineseSeparator", "名字＝张三", "＝", "名字\r\n", "张三\r\n"},
        // "爸小" is B0 D6 D0 A1: the bytes of "中" (D6 D0) sit across its two characters.
        SplitCase{"ChineseSeparatorNeverMatchesHalves", "爸小", "中", "", ""},
        SplitCase{"ChineseSeparatorAfterLookalikeBytes", "爸小中文", "中", "爸小\r\n", "文\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
