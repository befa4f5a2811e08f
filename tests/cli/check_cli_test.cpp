// korvane-cli check over a whole version: the scripts it reads, the findings as
// "path:line: error|warning: message [kind]", the summary by kind, --errors-only, the refusal
// of binary files, and the exit status an operator's start script can test.
#include "common/u8.h"
#include "common/gbk.h"
#include "gamedb/gamedbfixtures.h"
#include "support/testfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Output of one run of the command-line tool, split into findings and summary.
struct Result {
    // Stays -1 when the process did not exit normally.
    int status = -1;
    QStringList lines;     // findings
    QStringList summary;   // the lines after them
    QString err;
};

// Runs KORVANE_CLI with "check" before args and waits up to 30 s. Standard output is split into
// lines with empty ones dropped; the first line containing " scripts checked: " and every line
// after it go to summary, the lines before it to lines.
Result check(const QStringList& args, const QString& workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(KORVANE_CLI), QStringList{QStringLiteral("check")} + args);
    p.waitForFinished(30000);
    Result r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    bool inSummary = false;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Once set, inSummary stays true for the rest of the output.
        inSummary = inSummary || line.contains(QLatin1String(" scripts checked: "));
        (inSummary ? r.summary : r.lines).append(line);
    }
    return r;
}

QString joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// The summary's last line for a version that has neither game tables nor a map list.
const QString kNoNames = QString::fromUtf8("未检查物品、怪物、地图名称：版本中没有可读的 Mud2\\DB\\StdItems.DB、"
                                           "Mud2\\DB\\Monster.DB、Mir200\\Envir\\MapInfo.txt");

// Builds a version in a temporary folder with lower-case folder names and two scripts already
// written: a called file with an @Sell label, and a file under Map that no test reports.
class CheckCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Folders spelt as a Windows-made version has them, not as the scripts write them.
        QDir root(dir.path());
        ASSERT_TRUE(root.mkpath("mir200/envir/market_def"));
        ASSERT_TRUE(root.mkpath("mir200/envir/QuestDiary/sub"));
        ASSERT_TRUE(root.mkpath("mir200/envir/Map"));
        writeBytes(dir.filePath("mir200/envir/QuestDiary/sub/通用.txt"), gbk::lit("[@Sell]\r\n#SAY\r\n卖\r\n"));
        writeBytes(dir.filePath("mir200/envir/Map/notes.txt"), gbk::lit("GOTO @nowhere\r\n"));
    }
    void writeScript(const char* relative, const char* utf8)
    {
        // Scripts are given as UTF-8 literals and stored GBK-encoded.
        writeBytes(dir.filePath(QString::fromUtf8(relative)), gbk::lit(utf8));
    }

    QTemporaryDir dir;
};

TEST_F(CheckCli, CleanVersionSaysNothingButTheSummary)
{
    // The #CALL names the folder, file and label in a different case from the files on disk and
    // still resolves, so nothing is reported.
    writeScript("mir200/envir/market_def/商人-0.txt", "(@buy @sell)\r\n[@main]\r\n#SAY\r\n<买/@buy> <卖/@sell>\r\n"
                                                      "#CALL [\\SUB\\通用.TXT] @SELL\r\n");
    const Result r = check({dir.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.lines.isEmpty()) << joined(r.lines).toStdString();
    // Two scripts: the merchant and the called file; the file under Map is not counted.
    EXPECT_EQ(r.summary, (QStringList{QStringLiteral("2 scripts checked: 0 errors, 0 warnings"), kNoNames}));
}

TEST_F(CheckCli, FindingsOfEveryScriptInListingOrderWithSeverityKindAndSummary)
{
    writeScript("mir200/envir/market_def/B-0.txt", "[@main]\r\nGOTO @missing\r\n");
    writeScript("mir200/envir/market_def/a-0.txt", "[@main]\r\n[@Main]\r\n");
    writeScript("mir200/envir/QuestDiary/sub/x.txt", "#CALL [\\gone.txt] @x\r\n");
    // The word file does not exist, so the run exits with status 2.
    const Result r = check({dir.path(), QStringLiteral("--words"), dir.filePath("none")});
    EXPECT_EQ(r.status, 2) << "an unreadable word file is refused";

    const Result all = check({dir.path()});
    // Any finding gives status 1; four scripts are the three written here plus the fixture's
    // called file.
    EXPECT_EQ(all.status, 1);
    ASSERT_EQ(all.lines.size(), 3) << joined(all.lines).toStdString();
    // Market_Def before QuestDiary; inside a folder "a-0" before "B-0" as Windows lists them.
    EXPECT_TRUE(all.lines[0].endsWith(u8("a-0.txt:2: warning: 标签重复定义：@Main（第1行已定义） [duplicate-label]")));
    EXPECT_TRUE(all.lines[1].endsWith(u8("B-0.txt:2: error: 跳转的标签没有定义：@missing [undefined-label]")));
    EXPECT_TRUE(all.lines[2].contains(u8("x.txt:1: error: #CALL 的文件不存在：")));
    EXPECT_TRUE(all.lines[2].endsWith(u8("[call-file-missing]")));
    EXPECT_EQ(all.summary, (QStringList{QStringLiteral("4 scripts checked: 2 errors, 1 warnings"),
                                        QStringLiteral("  undefined-label: 1"),
                                        QStringLiteral("  duplicate-label: 1"),
                                        QStringLiteral("  call-file-missing: 1"), kNoNames}));

    const Result errors = check({dir.path(), QStringLiteral("--errors-only")});
    EXPECT_EQ(errors.status, 1);
    ASSERT_EQ(errors.lines.size(), 2) << joined(errors.lines).toStdString();
    EXPECT_TRUE(errors.lines[0].contains(QLatin1String("B-0.txt:2: error: ")));
    // --errors-only drops warnings from both the findings and the summary count.
    EXPECT_EQ(errors.summary.value(0), QStringLiteral("4 scripts checked: 2 errors, 0 warnings"));
}

TEST_F(CheckCli, WarningsAloneAreLeftOutWithErrorsOnly)
{
    writeScript("mir200/envir/market_def/a-0.txt", "[@main]\r\n[@Main]\r\n");
    EXPECT_EQ(check({dir.path()}).status, 1);
    const Result r = check({dir.path(), QStringLiteral("--errors-only")});
    // With only warnings present, --errors-only turns status 1 into 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.lines.isEmpty()) << joined(r.lines).toStdString();
}

TEST_F(CheckCli, NamedScriptsAndLibraryCommands)
{
    writeScript("mir200/envir/market_def/a-0.txt", "[@main]\r\n#ACT\r\ngive 金币 1\r\nTAKEALL\r\n");
    // Each line of the word file is a number, a tab and a command.
    writeBytes(dir.filePath("words.txt"), QByteArray("2\tGIVE\r\n1\tCHECKLEVEL\r\n"));
    const Result r = check({dir.path(), QStringLiteral("\\Mir200\\Envir\\Market_Def\\A-0.TXT"),
                            QStringLiteral("--words"), dir.filePath("words.txt")});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines.size(), 1) << joined(r.lines).toStdString();
    EXPECT_TRUE(r.lines[0].endsWith(u8("a-0.txt:4: warning: 词库中没有此命令：TAKEALL [unknown-command]")));

    // An unknown named script and a missing version folder both give status 2.
    EXPECT_EQ(check({dir.path(), QStringLiteral("nothing.txt")}).status, 2);
    EXPECT_EQ(check({dir.filePath("no-version")}).status, 2);
}

TEST_F(CheckCli, NamesTheVersionLacks)
{
    fixture::writeVersion(dir.path());  // items 金创药(小)包, 木剑...; monsters 鸡, 骷髅...
    writeScript("mir200/envir/MapInfo.txt", "[3 盟重省 0]\r\n[4 比奇省 0]\r\n");
    writeScript("mir200/envir/market_def/a-0.txt", "[@main]\r\n#IF\r\nCHECKITEM 金创药（小）包 1\r\n#ACT\r\n"
                                                   "GIVE 金币 100\r\nMONGEN 骷髅 1 1\r\nMAPMOVE 5 1 1\r\n"
                                                   "[goods]\r\n木剑 10 1\r\n铁剑 10 1\r\n");
    // The version now has the game tables and a map list, so the summary carries no kNoNames line.
    const Result r = check({dir.path()});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.lines.size(), 3) << joined(r.lines).toStdString();
    // Findings start with the script's full path in native separators.
    const QString a = QDir::toNativeSeparators(dir.filePath("mir200/envir/market_def/a-0.txt"));
    // The item written with full-width parentheses gets the table's name as its suggestion.
    EXPECT_EQ(r.lines.value(0), a + u8(":3: error: 未知物品“金创药（小）包”，是否应为“金创药(小)包” [unknown-item]"));
    // MapInfo.txt defines only maps 3 and 4.
    EXPECT_EQ(r.lines.value(1), a + u8(":7: error: 未知地图“5” [map-unknown]"));
    EXPECT_EQ(r.lines.value(2), a + u8(":10: error: 未知物品“铁剑”，是否应为“木剑” [unknown-item]"));
    EXPECT_EQ(r.summary, (QStringList{QStringLiteral("2 scripts checked: 3 errors, 0 warnings"),
                                      QStringLiteral("  map-unknown: 1"), QStringLiteral("  unknown-item: 2")}));
}

TEST_F(CheckCli, BinaryFilesAreRefusedNeverChecked)
{
    writeScript("mir200/envir/market_def/a-0.txt", "[@main]\r\nGOTO @missing\r\n");
    // A map's header, a program's and a database table's first bytes: each holds zero bytes.
    const struct { const char* name; QByteArray bytes; } binaries[] = {
        {"mir200/envir/Map/0.map", QByteArray("\x30\x00\x20\x00@main\x00\x00", 10)},
        {"mir200/envir/Map/M2Server.exe", QByteArray("MZ\x90\x00\x03\x00", 6)},
        {"mir200/envir/Map/StdItems.DB", QByteArray("\x78\x05\x00\x08@buy", 8)},
        {"mir200/envir/market_def/hidden-0.txt", QByteArray("[@main]\x00GOTO @x\r\n", 17)},
    };
    // Files from earlier loop passes stay in place, and the check over the whole version below
    // meets them.
    for (const auto& binary : binaries) {
        writeBytes(dir.filePath(QString::fromUtf8(binary.name)), binary.bytes);
        // Naming a binary file alongside a text script gives status 2 and a stderr message with no
        // findings, so even a-0.txt's undefined label is not reported.
        const Result r = check({dir.path(), QString::fromUtf8(binary.name), QStringLiteral("mir200/envir/market_def/a-0.txt")});
        EXPECT_EQ(r.status, 2) << binary.name;
        EXPECT_TRUE(r.err.contains(QLatin1String("not a text script, not checked"))) << binary.name << r.err.toStdString();
        EXPECT_TRUE(r.lines.isEmpty()) << binary.name << joined(r.lines).toStdString();
    }
    // Met while checking the whole version, a binary ".txt" is named and left unchecked.
    const Result all = check({dir.path()});
    EXPECT_EQ(all.status, 1);
    EXPECT_TRUE(joined(all.lines).contains(u8("hidden-0.txt:1: error: 不是文本脚本，没有检查 [not-a-script]")))
        << joined(all.lines).toStdString();
    EXPECT_FALSE(joined(all.lines).contains(QLatin1String("@x")));
}

// The fixture version: merchants, a file of two NPCs in { } blocks, QuestDiary files called by
// one or two merchants or by QFunction-0, robot labels in RobotManage.txt. Of the 31 findings
// the check gave before it knew the engine's labels and the callers, five are real; these.
TEST(CheckCliFixture, FixtureVersionReportsOnlyTheRealFaults)
{
    // KORVANE_TEST_DATA is a folder path set at build time.
    const QString version = QStringLiteral(KORVANE_TEST_DATA "/check_version");
    // Run from inside the fixture version with "." as the version, so every finding starts with
    // "./".
    const Result r = check({QStringLiteral(".")}, version);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    const QStringList expected = {
        u8("./Mir200/Envir/Market_Def/仓库管理员-0.txt:20: error: 跳转的标签没有定义：@中奖 [undefined-label]"),
        u8("./Mir200/Envir/Market_Def/铁匠-0.txt:23: warning: 标签重复定义：@修理（第19行已定义） [duplicate-label]"),
        u8("./Mir200/Envir/QuestDiary/公共/传送.txt:6: error: 标签 @修理 只在部分调用此文件的脚本中有定义，缺少它的：药店老板-0.txt [label-missing-in-caller]"),
        u8("./Mir200/Envir/QuestDiary/系统/未调用.txt:4: warning: 跳转的标签没有定义：@哪里都没有（没有脚本 #CALL 到这一行） [undefined-label]"),
        u8("./Mir200/Envir/Robot_def/AutoRunRobot.txt:4: error: 机器人标签在 RobotManage.txt 中没有定义：@半点公告 [undefined-label]"),
    };
    EXPECT_EQ(r.lines, expected) << joined(r.lines).toStdString();
    // Twelve scripts are checked, and the summary ends with kNoNames because this version has no
    // readable tables or map list.
    EXPECT_EQ(r.summary, (QStringList{QStringLiteral("12 scripts checked: 3 errors, 2 warnings"),
                                      QStringLiteral("  undefined-label: 3"),
                                      QStringLiteral("  label-missing-in-caller: 1"),
                                      QStringLiteral("  duplicate-label: 1"), kNoNames}));
}

} // namespace
