// Template filling and number summing of the two text-conversion windows.
#include "common/gbk.h"
#include "textutil/numbersum.h"
#include "textutil/templatefill.h"

#include <gtest/gtest.h>

#include <limits>

using gbk::lit;

namespace {

// One FillSingle case; every text field goes through lit before the call, and the expected output
// goes through it too before comparing.
struct SingleCase {
    const char* name;
    const char* list;
    const char* templ;
    const char* expected;
};

// Test names in ctest's listing show the case, not the bytes of the struct.
void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

class FillSingleTest : public ::testing::TestWithParam<SingleCase> {};

// A list ending in a line break has no empty last item, while an empty line in the middle still
// counts, so a, empty and b give three results.
TEST_P(FillSingleTest, FillsOneTemplatePerLine)
{
    const SingleCase& c = GetParam();
    // Results are joined with nothing between them, so any line break in the output comes only
    // from the template.
    EXPECT_EQ(textutil::FillSingle(lit(c.list), lit(c.templ)), lit(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillSingleTest,
    ::testing::Values(
        SingleCase{"TemplateWithLineBreakGivesOneLineEach", "a\r\nb", "{}\r\n", "a\r\nb\r\n"},
        SingleCase{"NothingBetweenResults", "a\r\nb", "{}", "ab"},
        SingleCase{"ListEndingWithLineBreakHasNoEmptyLastItem", "a\r\nb\r\n", "<{}>", "<a><b>"},
        SingleCase{"EmptyLineInTheMiddleIsAnItem", "a\r\n\r\nb", "<{}>", "<a><><b>"},
        SingleCase{"EveryPlaceholderOfTheTemplate", "a", "{}={}", "a=a"},
        SingleCase{"ChineseItems", "中\r\n文", "给{}；", "给中；给文；"},
        SingleCase{"EmptyListGivesNothing", "", "{}\r\n", ""},
        SingleCase{"OtherPlaceholdersStay", "a", "{}[]()", "a[]()"}),
    [](const auto& info) { return std::string(info.param.name); });

// numbered turns on filling () with the item's position, counted from 1.
struct DoubleCase {
    const char* name;
    const char* first;
    const char* second;
    const char* templ;
    bool numbered;
    const char* expected;
};

void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.name; }

class FillDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

// {} takes the first list's item, [] the second list's item at the same position, and () the
// number; when the second list has fewer items, [] stays in every result, not just in the unpaired
// ones.
TEST_P(FillDoubleTest, FillsPlaceholdersFromBothListsAndTheNumber)
{
    const DoubleCase& c = GetParam();
    // An empty first list gives nothing, even with numbering on and a non-empty second list.
    EXPECT_EQ(textutil::FillDouble(lit(c.first), lit(c.second), lit(c.templ), c.numbered),
              lit(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillDoubleTest,
    ::testing::Values(
        DoubleCase{"PairedLists", "a\r\nb", "x\r\ny", "{}=[]\r\n", false, "a=x\r\nb=y\r\n"},
        DoubleCase{"SecondListWithTrailingLineBreakStillPairs", "a\r\nb", "x\r\ny\r\n", "{}[];",
                   false, "ax;by;"},
        DoubleCase{"ThreeAgainstTwoLeavesSquareBrackets", "a\r\nb\r\nc", "x\r\ny", "{}[];", false,
                   "a[];b[];c[];"},
        DoubleCase{"NumberedWithoutSecondList", "a\r\nb\r\nc", "", "()={};", true,
                   "1=a;2=b;3=c;"},
        DoubleCase{"NumberedWithSecondList", "a\r\nb", "x\r\ny", "()[]{}", true, "1xa2yb"},
        DoubleCase{"NumberReachesTwoDigits",
                   "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj", "", "()", true,
                   "12345678910"},
        DoubleCase{"UntickedLeavesRoundBrackets", "a", "", "(){}", false, "()a"},
        DoubleCase{"EmptyFirstListGivesNothing", "", "x", "{}[]()", true, ""},
        DoubleCase{"ChineseItems", "甲\r\n乙", "一\r\n二", "{}：[]，", false, "甲：一，乙：二，"}),
    [](const auto& info) { return std::string(info.param.name); });

// One line and the value LeadingInteger is expected to read from it.
struct NumberCase {
    const char* name;
    const char* line;
    qint64 value;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class LeadingIntegerTest : public ::testing::TestWithParam<NumberCase> {};

// Leading blanks and tabs are skipped, then one optional sign and digits in ASCII or full-width
// form are read up to the first other character; 3.9 gives 3, while 共10 gives 0 because the text
// before the digits is not blank.
TEST_P(LeadingIntegerTest, ReadsTheNumberAtTheStartOfTheLine)
{
    EXPECT_EQ(textutil::LeadingInteger(lit(GetParam().line)), GetParam().value);
}

// Lines beyond the qint64 range are held at these two limits instead of wrapping, as the last two
// cases show.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingIntegerTest,
    ::testing::Values(
        NumberCase{"Plain", "10", 10},
        NumberCase{"FullWidthDigits", "２０", 20},
        NumberCase{"FullWidthMinus", "－３５", -35},
        NumberCase{"FullWidthPlus", "＋７", 7},
        NumberCase{"MixedWidths", "1２3", 123},
        NumberCase{"NotANumber", "x", 0},
        NumberCase{"EmptyLine", "", 0},
        NumberCase{"ChineseBeforeDigits", "共10", 0},
        NumberCase{"TextAfterDigits", "12个", 12},
        NumberCase{"FractionIsCut", "3.9", 3},
        NumberCase{"LeadingBlanks", "  \t8", 8},
        NumberCase{"SignWithoutDigits", "-", 0},
        NumberCase{"TwoSigns", "--1", 0},
        NumberCase{"Largest", "9223372036854775807", kMax},
        NumberCase{"Smallest", "-9223372036854775808", kMin},
        NumberCase{"BeyondSixtyFourBitsHeld", "99999999999999999999", kMax},
        NumberCase{"BelowSixtyFourBitsHeld", "-99999999999999999999", kMin}),
    [](const auto& info) { return std::string(info.param.name); });

// Every line is read with LeadingInteger and added, so x and an empty line count as 0: 10 plus
// full-width 20 plus x gives 30.
TEST(SumNumbers, AddsEveryLineAndCountsOthersAsZero)
{
    EXPECT_EQ(textutil::SumNumbers(lit("10\r\n２０\r\nx")), 30);
    EXPECT_EQ(textutil::SumNumbers(lit("10\r\n\r\n-3\r\n")), 7);
    EXPECT_EQ(textutil::SumNumbers(QByteArray()), 0);
}

// The total is kept in 64 bits: 2147483647 plus 1 gives 2147483648, not a wrapped 32-bit negative.
TEST(SumNumbers, GoesPastThirtyTwoBitsExactly)
{
    EXPECT_EQ(textutil::SumNumbers(lit("2147483647\r\n1")), 2147483648LL);
    EXPECT_EQ(textutil::SumNumbers(lit("3000000000\r\n3000000000\r\n3000000000")), 9000000000LL);
    EXPECT_EQ(textutil::SumNumbers(lit("-2147483648\r\n-1")), -2147483649LL);
}

// Going past the qint64 range saturates: the largest value plus 1 stays the largest, the smallest
// minus 1 stays the smallest.
TEST(SumNumbers, HeldAtTheSixtyFourBitLimitInsteadOfWrapping)
{
    EXPECT_EQ(textutil::SumNumbers(lit("9223372036854775807\r\n1")), kMax);
    EXPECT_EQ(textutil::SumNumbers(lit("-9223372036854775808\r\n-1")), kMin);
}

} // namespace
