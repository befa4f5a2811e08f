// Script navigation: the path rules, the line rules and the open-or-create on a version whose
// folders do not use the letter case the scripts are written in.
#include "editor/navigation.h"

#include "common/gbk.h"
#include "common/platform.h"
#include "support/scriptedplatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure output.
static void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }
// Turns GBK bytes back into text before printing, so a failed comparison shows the Chinese names
// instead of raw bytes.
static void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << gbk::decode(bytes).toStdString();
}

namespace {

using navigation::JumpKind;

// The cases are written in UTF-8 and handed to navigation in GBK form, as script lines and
// versions are.
QByteArray g(const char* utf8) { return gbk::lit(utf8); }

// One path case: the name becomes the test name's suffix, the relative path is as a script writes
// it, and the version folder is the one the parent steps climb from.
struct ResolveCase {
    const char* name;
    const char* relative;
    const char* version;
    const char* expected;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, CountsParentSteps)
{
    const ResolveCase& c = GetParam();
    // Each leading "..\" climbs one level from version\Mir200\Envir: "..\..\abc\x.txt" with
    // D:\Mirserver gives D:\Mirserver\Mir200\abc\x.txt. Four steps go above the version folder,
    // and five leave the path as given. A path with no step keeps its slashes turned into
    // backslashes.
    EXPECT_EQ(navigation::ResolveRelative(g(c.relative), g(c.version)), g(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveTest,
    ::testing::Values(
        ResolveCase{"none", R"(abc\x.txt)", R"(D:\Mirserver)", R"(abc\x.txt)"},
        ResolveCase{"one", R"(..\abc\x.txt)", R"(D:\Mirserver)", R"(D:\Mirserver\Mir200\Envir\abc\x.txt)"},
        ResolveCase{"two", R"(..\..\abc\x.txt)", R"(D:\Mirserver)", R"(D:\Mirserver\Mir200\abc\x.txt)"},
        ResolveCase{"three", R"(..\..\..\abc\x.txt)", R"(D:\Mirserver)", R"(D:\Mirserver\abc\x.txt)"},
        ResolveCase{"four", R"(..\..\..\..\abc\x.txt)", R"(D:\Mirserver)", R"(D:\abc\x.txt)"},
        ResolveCase{"four_deep", R"(..\..\..\..\x.txt)", R"(D:\Servers\Mir\v1)", R"(D:\Servers\Mir\x.txt)"},
        ResolveCase{"five_unchanged", R"(..\..\..\..\..\abc\x.txt)", R"(D:\Mirserver)", R"(..\..\..\..\..\abc\x.txt)"},
        ResolveCase{"forward_slashes", "../../abc/x.txt", R"(D:\Mirserver)", R"(D:\Mirserver\Mir200\abc\x.txt)"},
        ResolveCase{"slashes_unchanged_count", "abc/x.txt", R"(D:\Mirserver)", R"(abc\x.txt)"},
        ResolveCase{"doubled_backslashes", R"(..\\QuestDiary\\abc\\x.txt)", R"(D:\Mirserver)", R"(D:\Mirserver\Mir200\Envir\QuestDiary\abc\x.txt)"},
        ResolveCase{"step_inside_path", R"(abc\..\x.txt)", R"(D:\Mirserver)", R"(D:\Mirserver\Mir200\Envir\abc\x.txt)"},
        ResolveCase{"version_trailing_backslash", R"(..\..\..\..\x.txt)", R"(D:\Mirserver\)", R"(D:\x.txt)"},
        ResolveCase{"drive_root_one", R"(..\x.txt)", "D:", R"(D:\Mir200\Envir\x.txt)"},
        ResolveCase{"drive_root_four", R"(..\..\..\..\x.txt)", "D:", R"(D:\x.txt)"},
        ResolveCase{"slash_root_one", R"(..\x.txt)", R"(\)", R"(\Mir200\Envir\x.txt)"},
        ResolveCase{"slash_root_three", R"(..\..\..\x.txt)", R"(\)", R"(\x.txt)"},
        ResolveCase{"slash_root_four", R"(..\..\..\..\x.txt)", R"(\)", R"(\x.txt)"},
        ResolveCase{"unix_version_four", R"(..\..\..\..\x.txt)", R"(\srv\mir\v1)", R"(\srv\mir\x.txt)"},
        ResolveCase{"chinese", R"(..\..\任务\脚本.txt)", R"(D:\传奇)", R"(D:\传奇\Mir200\任务\脚本.txt)"}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

// The trail byte 0x5C must be read as part of its character, not as a separator.
TEST(ResolveRelative, BackslashTrailBytesOfChineseCharactersAreNoSeparators)
{
    // 0x95 0x5C is one character whose second byte is the code of "\": it neither forms a
    // doubled backslash with the "\" after it nor starts a parent step.
    const QByteArray character("\x95\x5C", 2);
    EXPECT_EQ(navigation::ResolveRelative("..\\" + character + "\\x.txt", "D:\\M"),
              "D:\\M\\Mir200\\Envir\\" + character + "\\x.txt");
    // No parent step is counted here, so the path comes back exactly as given.
    EXPECT_EQ(navigation::ResolveRelative("a" + character + ".\\x.txt", "D:\\M"),
              "a" + character + ".\\x.txt");
}

// One jump case: the script line, the window title that picks the merchant rule, and the kind and
// upper-cased target expected against D:\Mirserver.
struct JumpCase {
    const char* name;
    const char* line;
    const char* title;
    JumpKind kind;
    const char* target;
};

class JumpTest : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpTest, WorksOutTheTarget)
{
    const JumpCase& c = GetParam();
    const navigation::Jump jump =
        navigation::ComputeJump(g(c.line), QString::fromUtf8(c.title), g(R"(D:\Mirserver)"));
    // Compared as int so that a mismatch prints a number.
    EXPECT_EQ(int(jump.kind), int(c.kind));
    EXPECT_EQ(jump.target, g(c.target));
}

// The spelling is the same path as the target but keeps each name in the letter case the line
// wrote it in. For merchants, "-3.txt" is joined to the name in that case.
TEST(ComputeJump, SpellingKeepsTheNamesAsWritten)
{
    const struct {
        const char* line;
        const char* title;
        const char* spelling;
    } cases[] = {
        {R"(#call [\Abc\def.txt])", "a.txt", R"(D:\Mirserver\Mir200\Envir\QuestDiary\Abc\def.txt)"},
        {"goto ..\\Market_Def\\shop.Txt\r\n", "a.txt", R"(D:\Mirserver\Mir200\Envir\Market_Def\shop.Txt)"},
        {"Shop\t3\t330", "MerChant.txt", R"(D:\Mirserver\Mir200\Envir\Market_Def\Shop-3.txt)"},
        {"#CALL", "a.txt", R"(D:\Mirserver\Mir200\Envir\QuestDiary\)"},
    };
    for (const auto& c : cases) {
        const navigation::Jump jump =
            navigation::ComputeJump(g(c.line), QString::fromUtf8(c.title), g(R"(D:\Mirserver)"));
        // The version path and the Mir200\Envir\QuestDiary prefix come out as fixed text; only the
        // part taken from the line follows its own case.
        EXPECT_EQ(jump.spelling, g(c.spelling)) << c.line;
    }
}

// The cases fix the order of the rules. #CALL is found anywhere in a line and wins over a ".txt"
// path. A path with a parent step wins over the merchant rule. The merchant rule needs the title
// spelled exactly "MerChant.txt", at least two fields, and no ";" anywhere in the line. Blanks may
// be tabs or runs of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpTest,
    ::testing::Values(
        JumpCase{"call", R"(#CALL [\abc\def.txt])", "a.txt", JumpKind::Call, R"(D:\Mirserver\Mir200\Envir\QuestDiary\ABC\DEF.TXT)"},
        JumpCase{"call_any_case_anywhere", R"(  goto #call [\abc\def.txt] @x)", "a.txt", JumpKind::Call, R"(D:\Mirserver\Mir200\Envir\QuestDiary\ABC\DEF.TXT)"},
        JumpCase{"call_wins_over_txt", R"(#Call [\a.txt] ..\..\b.txt)", "a.txt", JumpKind::Call, R"(D:\Mirserver\Mir200\Envir\QuestDiary\A.TXT)"},
        JumpCase{"call_forward_slashes", "#CALL [/abc/def.txt]", "a.txt", JumpKind::Call, R"(D:\Mirserver\Mir200\Envir\QuestDiary\ABC\DEF.TXT)"},
        JumpCase{"call_without_brackets", "#CALL", "a.txt", JumpKind::Call, R"(D:\Mirserver\Mir200\Envir\QuestDiary\)"},
        JumpCase{"call_chinese", "#CALL [\\任务\\欢迎.txt]\r\n", "a.txt", JumpKind::Call, R"(D:\Mirserver\Mir200\Envir\QuestDiary\任务\欢迎.TXT)"},
        JumpCase{"txt_two_steps", R"(#INCLUDE [..\..\abc\x.txt])", "a.txt", JumpKind::Txt, R"(D:\Mirserver\Mir200\ABC\X.TXT)"},
        JumpCase{"txt_one_step", "goto ..\\Market_Def\\shop.txt\r\n", "a.txt", JumpKind::Txt, R"(D:\Mirserver\Mir200\Envir\MARKET_DEF\SHOP.TXT)"},
        JumpCase{"txt_without_parent_step", "see x.txt", "a.txt", JumpKind::Txt, R"(D:\Mirserver\Mir200\Envir\.TXT)"},
        JumpCase{"plain_line", "#SAY hello", "a.txt", JumpKind::None, ""},
        JumpCase{"empty_line", "", "MerChant.txt", JumpKind::None, ""},
        JumpCase{"merchant_tabs_and_spaces", "Shop\t\t3   330\t330 商人 0 0\r\n", "MerChant.txt", JumpKind::Txt, R"(D:\Mirserver\Mir200\Envir\Market_Def\SHOP-3.txt)"},
        JumpCase{"merchant_leading_blanks", "  \tShop 3", "MerChant.txt", JumpKind::Txt, R"(D:\Mirserver\Mir200\Envir\Market_Def\SHOP-3.txt)"},
        JumpCase{"merchant_two_fields_line_end", "shop 3\r\n", "MerChant.txt", JumpKind::Txt, R"(D:\Mirserver\Mir200\Envir\Market_Def\SHOP-3.txt)"},
        JumpCase{"merchant_chinese", "武器商\t3\t330", "MerChant.txt", JumpKind::Txt, R"(D:\Mirserver\Mir200\Envir\Market_Def\武器商-3.txt)"},
        JumpCase{"merchant_comment", ";Shop 3 330", "MerChant.txt", JumpKind::None, ""},
        JumpCase{"merchant_semicolon_inside", "Sh;op 3 330", "MerChant.txt", JumpKind::None, ""},
        JumpCase{"merchant_one_field", "  Shop  \r\n", "MerChant.txt", JumpKind::None, ""},
        JumpCase{"merchant_other_case_title", "Shop 3 330", "merchant.txt", JumpKind::None, ""},
        JumpCase{"merchant_txt_rule_first", R"(Shop 3 ..\x.txt)", "MerChant.txt", JumpKind::Txt, R"(D:\Mirserver\Mir200\Envir\X.TXT)"}),
    [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

// Upper-casing steps over both bytes of a GBK character: the 0x61 trail byte stays, while the
// ASCII "b.txt" after it becomes "B.TXT".
TEST(ComputeJump, UpperCasesAsciiOnly)
{
    // 0x81 0x61 is one character whose second byte is the code of "a": the ANSI rule leaves it.
    const QByteArray character("\x81\x61", 2);
    const navigation::Jump jump =
        navigation::ComputeJump("#call [\\" + character + "b.txt]", "a.txt", "D:\\M");
    EXPECT_EQ(jump.target, "D:\\M\\Mir200\\Envir\\QuestDiary\\" + character + "B.TXT");
}

// A writable copy of the mixed-case fixture version: mir200/Envir/QuestDiary/Abc/Def.txt,
// mir200/Envir/market_def/Shop-3.txt.
class OpenTargetTest : public ::testing::Test {
protected:
    // Each test works on its own copy, so files and folders created by a test never reach the
    // shared test data.
    void SetUp() override
    {
#ifdef Q_OS_WIN
        // On Windows the case-insensitive lookup has nothing to find.
        GTEST_SKIP() << "letter case never matters on Windows";
#endif
        ASSERT_TRUE(m_dir.isValid());
        m_version = m_dir.path() + QStringLiteral("/ver");
        copyTree(QStringLiteral(KORVANE_TEST_DATA "/nav_version"), m_version);
    }

    // Copies folders recursively and files one by one, keeping every name's letter case as it is
    // on disk.
    static void copyTree(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = to + QLatin1Char('/') + entry.fileName();
            if (entry.isDir())
                copyTree(entry.filePath(), target);
            else
                QFile::copy(entry.filePath(), target);
        }
    }

    // Goes through the editor's entry point, which takes the version as a file-system path rather
    // than GBK bytes.
    navigation::Jump jump(const char* line, const char* title = "a.txt") const
    {
        return navigation::JumpFromEditorLine(QByteArray(line), QString::fromUtf8(title), m_version);
    }

    // Opens by the case-preserving spelling. Every path handed to the open callback is recorded,
    // so tests can check what was opened and how often.
    bool open(const navigation::Jump& j)
    {
        return navigation::OpenJumpTarget(m_platform, j.spelling,
                                          [this](const QString& path) { m_opened.append(path); });
    }

    QTemporaryDir m_dir;
    QString m_version;
    ScriptedPlatform m_platform;
    QStringList m_opened;
};

TEST_F(OpenTargetTest, OpensTheExistingFileWhateverItsLetterCase)
{
    EXPECT_TRUE(open(jump(R"(#CALL [\abc\def.txt])")));
    EXPECT_TRUE(m_platform.messages().isEmpty());
    // The line asks for abc\def.txt, but the file that opens is the one on disk, with the disk's
    // letter case in every folder and file name.
    EXPECT_EQ(m_opened, QStringList{m_version + QStringLiteral("/mir200/Envir/QuestDiary/Abc/Def.txt")});

    m_opened.clear();
    EXPECT_TRUE(open(jump("Shop\t3\t330\t330", "MerChant.txt")));
    EXPECT_TRUE(m_platform.messages().isEmpty());
    EXPECT_EQ(m_opened, QStringList{m_version + QStringLiteral("/mir200/Envir/market_def/Shop-3.txt")});
}

TEST_F(OpenTargetTest, CreatesAMissingFileInsideTheFoldersThatExist)
{
    // The scripted platform answers the next question from this queue instead of showing a dialog.
    m_platform.answers.enqueue(Platform::Answer::Yes);
    EXPECT_TRUE(open(jump(R"(#CALL [\new\one.txt])")));

    // Named as the script names them, inside the folders that exist.
    const QString expected = m_version + QStringLiteral("/mir200/Envir/QuestDiary/new/one.txt");
    ASSERT_EQ(m_platform.messages().size(), 1);
    const ScriptedPlatform::Call ask = m_platform.messages().first();
    // The question names the full path to be created, followed by "does not exist; create it?".
    EXPECT_EQ(ask.text, expected + QString::fromUtf8("不存在，是否创建"));
    EXPECT_EQ(ask.caption, QString::fromUtf8("信息："));
    EXPECT_EQ(ask.buttons, Platform::Buttons::YesNo);
    EXPECT_EQ(ask.icon, Platform::Icon::None);

    // After Yes, the new empty file is opened exactly once.
    EXPECT_EQ(m_opened, QStringList{expected});
    const QFileInfo created(expected);
    EXPECT_TRUE(created.isFile());
    EXPECT_EQ(created.size(), 0);
    // No upper-cased twin of an existing folder.
    EXPECT_EQ(QDir(m_version).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"mir200"});
    // Only the missing folder "new" is made, named as the script wrote it; existing folders such
    // as mir200 and market_def are reused as spelled on disk.
    QStringList envir = QDir(m_version + "/mir200/Envir").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    envir.sort();
    EXPECT_EQ(envir, (QStringList{"QuestDiary", "market_def"}));
}

TEST_F(OpenTargetTest, NoCreatesAndOpensNothing)
{
    // No means no file, no folder and no open call, and the open reports false.
    m_platform.answers.enqueue(Platform::Answer::No);
    EXPECT_FALSE(open(jump(R"(#CALL [\new\one.txt])")));
    EXPECT_EQ(m_platform.messages().size(), 1);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_version + "/mir200/Envir/QuestDiary/new"));
}

// The file appears while the question is on screen and under another letter case. After Yes, the
// lookup runs again, finds LATE.TXT for the line's late.txt, and opens it instead of creating an
// empty file.
TEST_F(OpenTargetTest, YesNeverEmptiesAFileThatAppearedMeanwhile)
{
    const QString path = m_version + QStringLiteral("/mir200/Envir/QuestDiary/LATE.TXT");
    // Runs when the question is asked, before the queued answer is returned.
    m_platform.onMessage = [&](const ScriptedPlatform::Call&) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    };
    m_platform.answers.enqueue(Platform::Answer::Yes);
    // Only what is on disk and what was opened are checked here, not the return value.
    open(jump(R"(#CALL [\late.txt])"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    EXPECT_EQ(m_opened, QStringList{path});
}

// Runs the command-line "resolve" command, allowing up to 30 seconds, and expects it to exit with
// 0. The result is split into lines, so a trailing newline leaves an empty last item.
QStringList runResolve(const QStringList& args)
{
    QProcess cli;
    cli.start(QStringLiteral(KORVANE_CLI), QStringList{QStringLiteral("resolve")} + args);
    EXPECT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0);
    return QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
}

TEST(ResolveCommand, PrintsTheTargetAndThePathItWouldOpen)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "letter case never matters on Windows";
#endif
    const QString version = QStringLiteral(KORVANE_TEST_DATA "/nav_version");
    // The output has three tab-separated fields: the kind, the upper-cased target with forward
    // slashes, and the path that would be opened with the disk's letter case.
    EXPECT_EQ(runResolve({version, "a.txt", R"(#call [\abc\def.txt])"}).first(),
              "CALL\t" + version + "/Mir200/Envir/QuestDiary/ABC/DEF.TXT\t" + version
                  + "/mir200/Envir/QuestDiary/Abc/Def.txt");
    // For a missing file, the existing folders take their disk names and the missing part keeps
    // the target's upper case: Abc/NEW.TXT.
    EXPECT_EQ(runResolve({version, "a.txt", R"(#call [\abc\new.txt])"}).first(),
              "CALL\t" + version + "/Mir200/Envir/QuestDiary/ABC/NEW.TXT\t" + version
                  + "/mir200/Envir/QuestDiary/Abc/NEW.TXT");
    // In a merchant target the ".txt" stays lower case, and Market_Def is matched to the fixture's
    // market_def.
    EXPECT_EQ(runResolve({version, "MerChant.txt", QString::fromUtf8("武器商 3 330")}).first(),
              "TXT\t" + version + QString::fromUtf8("/Mir200/Envir/Market_Def/武器商-3.txt\t")
                  + version + QString::fromUtf8("/mir200/Envir/market_def/武器商-3.txt"));
    // A line with no jump prints only NONE and its newline.
    EXPECT_EQ(runResolve({version, "a.txt", "#SAY"}), (QStringList{"NONE", ""}));
}

} // namespace
