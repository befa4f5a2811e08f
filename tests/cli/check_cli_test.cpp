// korvane-cli check over a whole version: the scripts it reads, the findings as
// "path:line: message", and the exit status an operator's start script can test.
#include "common/u8.h"
#include "common/gbk.h"
#include "support/testfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result {
    int status = -1;
    QStringList lines;
    QString err;
};

Result check(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KORVANE_CLI), QStringList{QStringLiteral("check")} + args);
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QString::fromUtf8(p.readAllStandardError())};
}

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
        writeBytes(dir.filePath(QString::fromUtf8(relative)), gbk::lit(utf8));
    }

    QTemporaryDir dir;
};

TEST_F(CheckCli, CleanVersionSaysNothing)
{
    writeScript("mir200/envir/market_def/商人-0.txt", "[@main]\r\n#SAY\r\n<卖/@sell>\r\n[@sell]\r\n#CALL [\\SUB\\通用.TXT] @SELL\r\n");
    const Result r = check({dir.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.lines.isEmpty()) << r.lines.join('\n').toStdString();
}

TEST_F(CheckCli, FindingsOfEveryScriptInListingOrder)
{
    writeScript("mir200/envir/market_def/B-0.txt", "[@main]\r\nGOTO @missing\r\n");
    writeScript("mir200/envir/market_def/a-0.txt", "[@main]\r\n[@Main]\r\n");
    writeScript("mir200/envir/QuestDiary/sub/x.txt", "#CALL [\\gone.txt] @x\r\n");
    const Result r = check({dir.path(), QStringLiteral("--words"), dir.filePath("none")});
    EXPECT_EQ(r.status, 2) << "an unreadable word file is refused";

    const Result all = check({dir.path()});
    EXPECT_EQ(all.status, 1);
    ASSERT_EQ(all.lines.size(), 3) << all.lines.join('\n').toStdString();
    // Market_Def before QuestDiary; inside a folder "a-0" before "B-0" as Windows lists them.
    EXPECT_TRUE(all.lines[0].endsWith(u8("a-0.txt:2: 标签重复定义：@Main（第1行已定义）")));
    EXPECT_TRUE(all.lines[1].endsWith(u8("B-0.txt:2: 跳转的标签没有定义：@missing")));
    EXPECT_TRUE(all.lines[2].contains(u8("x.txt:1: #CALL 的文件不存在：")));
}

TEST_F(CheckCli, NamedScriptsAndLibraryCommands)
{
    writeScript("mir200/envir/market_def/a-0.txt", "[@main]\r\n#ACT\r\ngive 金币 1\r\nTAKEALL\r\n");
    writeBytes(dir.filePath("words.txt"), QByteArray("2\tGIVE\r\n1\tCHECKLEVEL\r\n"));
    const Result r = check({dir.path(), QStringLiteral("\\Mir200\\Envir\\Market_Def\\A-0.TXT"),
                            QStringLiteral("--words"), dir.filePath("words.txt")});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines.size(), 1) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(r.lines[0].endsWith(u8("a-0.txt:4: 词库中没有此命令：TAKEALL")));

    EXPECT_EQ(check({dir.path(), QStringLiteral("nothing.txt")}).status, 2);
    EXPECT_EQ(check({dir.filePath("no-version")}).status, 2);
}

} // namespace
