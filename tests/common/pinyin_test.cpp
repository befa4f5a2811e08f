/*
 * Checks the GB2312 pinyin table and what is built on it: the reading of one GBK byte pair, the
 * half-width form of one full-width character, and the initials and full pinyin of a GBK text,
 * directly and through the command-line tool. Test text is written in UTF-8, and g turns it into
 * the GBK bytes that the functions take.
 */
#include "common/gbk.h"
#include "common/pinyin.h"

#include <QProcess>
#include "support/clirun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

// Both bytes go in as unsigned values, so a lead or trail byte arrives as 0x80..0xFF and not as a
// negative char.
std::string readingOf(const char* utf8)
{
    const QByteArray ch = g(utf8);
    return std::string(pinyin::Reading(static_cast<unsigned char>(ch[0]),
                                       static_cast<unsigned char>(ch[1])));
}

TEST(PinyinTable, EverydayReadingOfSingleCharacters)
{
    // Where a character has several readings, the everyday one is expected, and ü is spelt v, as
    // in "lv" and "lve".
    const std::pair<const char*, const char*> cases[] = {
        {"长", "chang"}, {"谁", "shui"}, {"地", "di"}, {"中", "zhong"}, {"文", "wen"},
        {"绿", "lv"}, {"女", "nv"}, {"略", "lve"}, {"行", "xing"}, {"重", "zhong"},
        {"啊", "a"},      // first cell, B0A1
        {"座", "zuo"},    // last assigned cell of row D7
        {"齄", "zha"},    // last cell, F7FE
    };
    for (const auto& [ch, reading] : cases)
        EXPECT_EQ(readingOf(ch), reading) << ch;
}

TEST(PinyinTable, CoversExactlyTheGb2312Hanzi)
{
    int assigned = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string r(pinyin::Reading(lead, trail));
            // The assigned area is rows 0xB0..0xF7 by cells 0xA1..0xFE, less the five cells
            // 0xD7FA..0xD7FE: 72 rows of 94 cells make 6768, and less 5 that is the 6763 checked
            // below; every other pair must have no reading.
            const bool hanziArea = lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1
                                   && !(lead == 0xD7 && trail >= 0xFA);
            if (!hanziArea) {
                EXPECT_TRUE(r.empty()) << std::hex << lead << trail;
                continue;
            }
            ++assigned;
            ASSERT_FALSE(r.empty()) << std::hex << lead << trail;
            // A reading holds only lower-case ASCII letters, so no tone digits, marks or blanks.
            EXPECT_EQ(r.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
                << std::hex << lead << trail << " " << r;
        }
    }
    EXPECT_EQ(assigned, 6763);
    EXPECT_TRUE(pinyin::Reading('a', 'b').empty());
}

TEST(PinyinHalfWidth, FullWidthAsciiAndIdeographicSpace)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ａ", "A"}, {"ｚ", "z"}, {"０", "0"}, {"！", "!"}, {"＄", "$"}, {"～", "~"},
        {"　", " "},
        // Full-width signs of non-ASCII characters, symbols and hanzi stay as they are.
        {"￥", "￥"}, {"￣", "￣"}, {"※", "※"}, {"中", "中"},
    };
    for (const auto& [wide, half] : cases) {
        const QByteArray ch = g(wide);
        EXPECT_EQ(pinyin::HalfWidth(ch.constData(), ch.size()), g(half)) << wide;
    }
    EXPECT_EQ(pinyin::HalfWidth("a", 1), QByteArray("a"));
}

struct DerivedCase {
    const char* text;
    const char* initials;
    const char* full;
};

TEST(PinyinDerivedTexts, InitialsAndFull)
{
    // Only the initials are lower-cased, so "GIVE中文" gives "give" followed by "z" and "w"; a
    // character without a reading adds nothing to either form, and a full-width letter or the
    // ideographic space is halved in the full form but left out of the initials.
    const DerivedCase cases[] = {
        {"中文", "zw", "zhongwen"},
        {"GIVE中文", "givezw", "GIVEzhongwen"},       // only the initials are lower-cased
        {"#IF长谁地", "#ifcsd", "#IFchangshuidi"},
        {"※中", "z", "zhong"},                          // no reading, contributes nothing
        {"Ａ中", "z", "Azhong"},                        // half-width only in the full pinyin
        {"中　文", "zw", "zhong wen"},
        {"", "", ""},
    };
    for (const DerivedCase& c : cases) {
        EXPECT_EQ(pinyin::PinyinInitials(g(c.text)), g(c.initials)) << c.text;
        EXPECT_EQ(pinyin::PinyinFull(g(c.text)), g(c.full)) << c.text;
    }
    // A lead byte cut off at the end is a character without a reading.
    const QByteArray cut = g("中") + '\xD6';
    EXPECT_EQ(pinyin::PinyinInitials(cut), QByteArray("z"));
    EXPECT_EQ(pinyin::PinyinFull(cut), QByteArray("zhong"));
}

TEST(PinyinCli, PrintsInitialsThenFull)
{
    // Runs the tool at KORVANE_CLI with the "pinyin" command and waits up to 10 seconds; it must
    // print the initials on one line, then the full pinyin on the next.
    QProcess cli;
    cli.start(QStringLiteral(KORVANE_CLI), {QStringLiteral("pinyin"), QString::fromUtf8("Give长谁地")});
    ASSERT_TRUE(cli.waitForFinished(10000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(consoleText(cli.readAllStandardOutput()),
              QString::fromUtf8("givecsd\nGivechangshuidi\n"));
}

} // namespace
