// The partition window's moving of matching lines.
#include "common/gbk.h"
#include "textutil/linepartition.h"

#include <gtest/gtest.h>

using gbk::lit;

namespace {

struct PartitionCase {
    const char* name;
    const char* keys;
    const char* text;
    const char* moved;
    const char* rest;
};

// Test names in ctest's listing show the case, not the bytes of the struct.
void PrintTo(const PartitionCase& c, std::ostream* os) { *os << c.name; }

class PartitionLinesTest : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(PartitionLinesTest, MovesTheFirstLineHoldingEachKey)
{
    const PartitionCase& c = GetParam();
    const textutil::LinePartition out = textutil::PartitionLines(lit(c.keys), lit(c.text));
    EXPECT_EQ(out.moved, lit(c.moved));
    EXPECT_EQ(out.rest, lit(c.rest));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartitionLinesTest,
    ::testing::Values(
        // Ab moves xAbx; x then occurs nowhere in what is left.
        PartitionCase{"KeysAgainstRemainingText", "Ab\r\nx", "xAbx\r\nyab\r\nzz", "xAbx\r\n",
                      "yab\r\nzz"},
        PartitionCase{"KeyOnlyInOtherCaseMovesNothing", "ab", "xAB\r\n", "", "xAB\r\n"},
        // The key passes the exact test through xAbx, but the first line holding it in any
        // case is yab.
        PartitionCase{"LineFoundIgnoringCase", "Ab", "yab\r\nxAbx", "yab\r\n", "xAbx"},
        PartitionCase{"EmptyKeysSkipped", "\r\n\r\nzz", "a\r\nzz", "zz\r\n", "a"},
        PartitionCase{"SameKeyTwiceMovesTwoLines", "a\r\na", "a1\r\nb\r\na2", "a1\r\na2\r\n", "b"},
        PartitionCase{"LastLineMovedLeavesNothing", "a\r\nb", "a\r\nb\r\n", "a\r\nb\r\n", ""},
        PartitionCase{"TrailingLineBreakDroppedAfterAMove", "b", "a\r\nb\r\nc\r\n", "b\r\n",
                      "a\r\nc"},
        PartitionCase{"EmptyLinesInTheMiddleStay", "b", "a\r\n\r\nb\r\nc", "b\r\n", "a\r\n\r\nc"},
        PartitionCase{"KeyMovesWholeLine", "特效", "1,特效,2\r\n3,普通,4", "1,特效,2\r\n",
                      "3,普通,4"},
        // "爸小" holds the bytes of "中" across its two characters.
        PartitionCase{"ChineseKeyNeverMatchesHalves", "中", "爸小", "", "爸小"},
        PartitionCase{"EmptyTextStaysEmpty", "a", "", "", ""},
        PartitionCase{"NoKeysLeaveTextAsItWas", "", "a\r\nb\r\n", "", "a\r\nb\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
