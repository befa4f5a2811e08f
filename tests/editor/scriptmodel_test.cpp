// The structure of server scripts: sections, label lookup, the jump of each line form and the
// script check, on GBK text with CR LF line ends and labels in mixed letter case.
#include "common/u8.h"
#include "editor/scriptmodel.h"

#include "common/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

static void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << gbk::decode(bytes).toStdString(); }

namespace {

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

// A merchant script as operators write them: CR LF, Chinese labels and buttons, comments,
// a section header with a trailing comment.
const char* const kMerchant =
    ";商人脚本\r\n"
    "[@main]\r\n"
    "#IF\r\n"
    "CHECKLEVEL 10\r\n"
    "#ACT\r\n"
    "GOTO @Buy\r\n"
    "#ELSESAY\r\n"
    "你的等级不够。\\ \\\r\n"
    "<购买物品/@BUY>  <出售/@卖东西>  <关闭/@exit>\r\n"
    "\r\n"
    "[@buy]   ;买\r\n"
    "#SAY\r\n"
    "请选择：<返回/@main>\r\n"
    "[@卖东西]\r\n"
    "#CALL [\\公共\\通用.txt] @Sell\r\n";

TEST(ScriptOutline, ListsSectionsWithTheirLines)
{
    const QList<script::Section> sections = script::Outline(g(kMerchant));
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].label, QByteArray("@main"));
    EXPECT_EQ(sections[0].line, 1);
    EXPECT_EQ(sections[1].label, QByteArray("@buy"));
    EXPECT_EQ(sections[1].line, 10);
    EXPECT_EQ(sections[2].label, g("@卖东西"));
    EXPECT_EQ(sections[2].line, 13);

    // The same script as the editor holds it (UTF-8) gives the same lines.
    const QList<script::Section> utf8 = script::Outline(QByteArray(kMerchant), script::Codec::Utf8);
    ASSERT_EQ(utf8.size(), 3);
    EXPECT_EQ(utf8[2].label, QByteArray("@卖东西"));
    EXPECT_EQ(utf8[2].line, 13);
}

TEST(ScriptOutline, TrailBytesThatLookLikeBracketsAreNoLabel)
{
    // 0x81 0x5B is one character whose trail byte is "[", 0x81 0x5D one whose trail byte is "]".
    static const char raw[] = "\x81[@x]\r\n[@a\x81]b]\r\n[\\path]\r\n[@]\r\n";
    const QByteArray text(raw, sizeof raw - 1);
    const QList<script::Section> sections = script::Outline(text);
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].label, QByteArray("@a\x81]b"));
    EXPECT_EQ(sections[0].line, 1);
}

TEST(ScriptLabels, FindIgnoringAsciiCase)
{
    const QByteArray text = g(kMerchant);
    struct Case { const char* label; int line; } cases[] = {
        {"@BUY", 10}, {"buy", 10}, {"@Main", 1}, {"@卖东西", 13}, {"@sell", -1}, {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script::FindLabel(text, g(c.label)), c.line) << c.label;
}

TEST(ScriptJumps, EachLineForm)
{
    using K = script::LabelJump;
    struct Case { const char* line; qsizetype column; K::Kind kind; const char* file; const char* label; } cases[] = {
        {"#CALL [\\公共\\通用.txt] @Sell", -1, K::OtherFile, "\\公共\\通用.txt", "@Sell"},
        {"  #call [\\a\\b.txt]", -1, K::OtherFile, "\\a\\b.txt", ""},
        {"#CALL @inner", -1, K::ThisFile, "", "@inner"},
        {"GOTO @Buy", -1, K::ThisFile, "", "@Buy"},
        {"<购买物品/@BUY>  <出售/@卖东西>", -1, K::ThisFile, "", "@BUY"},
        // The column picks the button under it (byte 26 is inside "@卖东西" in GBK).
        {"<购买物品/@BUY>  <出售/@卖东西>", 26, K::ThisFile, "", "@卖东西"},
        {"<输入/@@InputName>", -1, K::ThisFile, "", "@@InputName"},
        {"[@main]", -1, K::None, "", ""},
        {";GOTO @Buy", -1, K::None, "", ""},
        {"CHECKLEVEL 10", -1, K::None, "", ""},
        {"mail me @", -1, K::None, "", ""},
    };
    for (const Case& c : cases) {
        const script::LabelJump jump = script::JumpAt(g(c.line), c.column);
        EXPECT_EQ(jump.kind, c.kind) << c.line;
        EXPECT_EQ(jump.file, g(c.file)) << c.line;
        EXPECT_EQ(jump.label, g(c.label)) << c.line;
    }
}

TEST(ScriptJumps, TrailByteAtSignIsNoLabel)
{
    // 0x81 0x40 is one GBK character whose trail byte is "@".
    EXPECT_EQ(script::JumpAt(QByteArray("GOTO \x81@abc", 10)).kind, script::LabelJump::None);
}

class ScriptCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A Windows-made version whose folders are spelt in other letter case than the scripts.
        ASSERT_TRUE(QDir(dir.path()).mkpath("mir200/envir/questdiary/Common"));
        writeFile("mir200/envir/questdiary/Common/Shop.txt", g("[@Sell]\r\n#SAY\r\n卖\r\n"));
        context.versionPath = dir.path();
        context.knownCommand = [](const QByteArray& command) {
            return command == "CHECKLEVEL" || command == "GOTO" || command == "GIVE" || command == "BREAK";
        };
    }
    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        QFile file(dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList check(const char* text)
    {
        QStringList found;
        for (const script::Finding& f : script::CheckScript(g(text), context))
            found << QString::number(f.line + 1) + QLatin1Char(' ') + f.message;
        return found;
    }

    QTemporaryDir dir;
    script::CheckContext context;
};

TEST_F(ScriptCheck, CleanScriptHasNoFindings)
{
    EXPECT_EQ(check("[@main]\r\n"
                    "#IF\r\n"
                    "checklevel 10\r\n"
                    "#ACT\r\n"
                    "give 金币 100 ;奖励\r\n"
                    "goto @next\r\n"
                    "#ELSEACT\r\n"
                    "break\r\n"
                    "[@Next]\r\n"
                    "#SAY\r\n"
                    "<关闭/@exit> <卖/@main>\r\n"
                    "#CALL [\\COMMON\\SHOP.TXT] @SELL\r\n"),
              QStringList());
}

TEST_F(ScriptCheck, EachKindOfFinding)
{
    const QStringList found = check("[@main]\r\n"                        // 1
                                    "#ELSEACT\r\n"                       // 2 no #IF before it
                                    "GOTO @nowhere\r\n"                  // 3 label not defined
                                    "[@MAIN]\r\n"                        // 4 defined twice
                                    "#IF\r\n"                            // 5 #IF without action
                                    "CHECKLEVEL 1\r\n"
                                    "[@second]\r\n"
                                    "#ACT\r\n"
                                    "TAKEGOLD 10\r\n"                    // 9 unknown command
                                    "#CALL [\\missing.txt] @x\r\n"       // 10 file missing
                                    "#CALL [\\Common\\Shop.txt] @buy\r\n" // 11 label missing there
                                    "#SAY\r\n"
                                    "TAKEGOLD is fine to say\r\n");
    ASSERT_EQ(found.size(), 7) << found.join('\n').toStdString();
    EXPECT_TRUE(found[0].startsWith("2 #ELSEACT 前面没有 #IF"));
    EXPECT_EQ(found[1], u8("3 跳转的标签没有定义：@nowhere"));
    EXPECT_EQ(found[2], u8("4 标签重复定义：@MAIN（第1行已定义）"));
    EXPECT_TRUE(found[3].startsWith(u8("5 #IF 后面没有")));
    EXPECT_EQ(found[4], u8("9 词库中没有此命令：TAKEGOLD"));
    EXPECT_TRUE(found[5].startsWith(u8("10 #CALL 的文件不存在：")));
    EXPECT_TRUE(found[6].startsWith(u8("11 #CALL 的标签在文件中不存在：@buy")));
}

TEST_F(ScriptCheck, WithoutLibraryOrVersionThoseChecksAreLeftOut)
{
    context.knownCommand = {};
    context.versionPath.clear();
    EXPECT_EQ(check("[@main]\r\n#ACT\r\nANYTHING 1\r\n#CALL [\\missing.txt] @x\r\n"), QStringList());
}

} // namespace
