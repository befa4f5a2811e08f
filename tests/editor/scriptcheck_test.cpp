// The script check as operators meet it on real versions: labels the engine answers itself,
// called files checked against the scripts that call them, robot labels in RobotManage.txt,
// duplicates counted per { } block, and the line walk under all of it.
#include "common/gbk.h"
#include "common/u8.h"
#include "editor/enginelabels.h"
#include "editor/scriptindex.h"
#include "editor/scriptmodel.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

static void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }
static void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << gbk::decode(bytes).toStdString(); }

namespace {

using check::Kind;
using check::Severity;

QByteArray g(const char* utf8) { return gbk::lit(utf8); }

// "line kind severity message" a finding, lines 1-based.
QStringList describe(const QList<script::Finding>& findings)
{
    QStringList out;
    for (const script::Finding& f : findings) {
        out << QStringLiteral("%1 %2 %3 %4").arg(f.line + 1).arg(check::KindId(f.kind),
                                                              check::SeverityId(f.severity), f.message);
    }
    return out;
}

TEST(EngineLabels, JumpsTheEngineAnswersAreNeverReported)
{
    struct Case { const char* line; bool reported; } cases[] = {
        {"<购买/@buy>  <出售/@SELL>", false},
        {"<修理/@repair> <特修/@S_Repair>", false},
        {"<存/@storage> <取/@getback> <炼药/@makedrug> <价格/@prices>", false},
        {"<输入数字/@@InPutInteger7>", false},
        {"<输入名字/@@inputstring>", false},
        {"<祝福/@@sendmsg> <攻城/@requestcastlewarnow>", false},
        {"<关闭/@exit> <返回/@main>", false},
        {"goto @buyer", true},      // only the label itself, never a longer one
        {"<输入/@@InPut>", true},    // no input kind named
        {"<买/@bu>", true},
    };
    for (const Case& c : cases) {
        const QByteArray text = g("[@other]\r\n#SAY\r\n") + g(c.line) + "\r\n";
        const QList<script::Finding> found = script::CheckScript(text, {});
        EXPECT_EQ(!found.isEmpty(), c.reported) << c.line << " " << describe(found).join('|').toStdString();
        for (const script::Finding& f : found)
            EXPECT_EQ(f.kind, Kind::UndefinedLabel);
    }
}

TEST(EngineLabels, TableFormat)
{
    const QList<script::EngineLabel> labels = script::ParseEngineLabels(
        "# comment @buy * merchant\n"
        "@Buy      *        merchant  购买\n"
        "@@InPutString*  GOM,gee  input  输入\n"
        "notalabel  *  merchant\n"
        "@short\n"
        "\n");
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].label, QByteArray("@BUY"));
    EXPECT_FALSE(labels[0].prefix);
    EXPECT_TRUE(labels[0].engines.isEmpty());
    EXPECT_EQ(labels[1].label, QByteArray("@@INPUTSTRING"));
    EXPECT_TRUE(labels[1].prefix);
    EXPECT_EQ(labels[1].engines, (QStringList{"GOM", "GEE"}));
    EXPECT_EQ(labels[1].role, QByteArray("input"));
    // The table compiled in: each role present, sources named in its header.
    QSet<QByteArray> roles;
    for (const script::EngineLabel& label : script::EngineLabels())
        roles.insert(label.role);
    EXPECT_EQ(roles, (QSet<QByteArray>{"merchant", "castle", "input", "dialog", "system"}));
}

// The fixture version of tests/data: merchants with their header lines, two NPCs in { }
// blocks of one file, QuestDiary files called by one merchant, by two, by QFunction-0 or by
// nobody, and robot labels that RobotManage.txt defines.
class FixtureVersion : public ::testing::Test {
protected:
    QString path(const char* relative) const
    {
        return QDir(version).filePath(QString::fromUtf8(relative));
    }
    QStringList checkFile(const char* relative, const char* replacement = nullptr) const
    {
        script::CheckContext context;
        context.versionPath = version;
        context.scriptPath = path(relative);
        const QByteArray text = replacement ? g(replacement) : readBytes(context.scriptPath);
        return describe(script::CheckScript(text, context));
    }

    const QString version = QStringLiteral(KORVANE_TEST_DATA "/check_version");
};

TEST_F(FixtureVersion, CalledFilesAreCheckedWithTheirCallers)
{
    struct Case { const char* file; const char* text; QStringList expected; } cases[] = {
        // "@main" of a quest file that its one caller defines.
        {"Mir200/Envir/QuestDiary/任务/送信.txt", nullptr, {}},
        // "@奖励" lives in QFunction-0.txt, which calls the file.
        {"Mir200/Envir/QuestDiary/系统/登录.txt", nullptr, {}},
        // Two merchants call it; only the smith defines "@修理": reported once, naming the other.
        {"Mir200/Envir/QuestDiary/公共/传送.txt", nullptr,
         {u8("6 label-missing-in-caller error 标签 @修理 只在部分调用此文件的脚本中有定义，缺少它的：药店老板-0.txt")}},
        {"Mir200/Envir/QuestDiary/公共/传送.txt",
         "[@传送菜单]\r\n{\r\n#SAY\r\n<修/@修理> <再修/@修理>\r\ngoto @修理\r\n<乱/@无人定义>\r\n}\r\n",
         {u8("4 label-missing-in-caller error 标签 @修理 只在部分调用此文件的脚本中有定义，缺少它的：药店老板-0.txt"),
          u8("6 undefined-label error 跳转的标签没有定义：@无人定义（调用此文件的脚本中也没有）")}},
        // Lines outside the unit a caller splices in run nowhere: a warning, not an error.
        {"Mir200/Envir/QuestDiary/公共/传送.txt",
         "[@传送菜单]\r\n{\r\n<返回/@main>\r\n}\r\n[@别的]\r\ngoto @无人定义\r\n",
         {u8("6 undefined-label warning 跳转的标签没有定义：@无人定义（没有脚本 #CALL 到这一行）")}},
        {"Mir200/Envir/QuestDiary/系统/未调用.txt", nullptr,
         {u8("4 undefined-label warning 跳转的标签没有定义：@哪里都没有（没有脚本 #CALL 到这一行）")}},
        // A caller may jump to the labels its calls splice in, not to those of units it never calls.
        {"Mir200/Envir/Market_Def/药店老板-0.txt",
         "[@main]\r\n<比奇/@去比奇> <完成/@送信完成> <孤立/@孤立>\r\n"
         "#CALL [\\公共\\传送.txt] @传送菜单\r\n#CALL [\\任务\\送信.txt] @送信任务\r\n",
         {u8("2 undefined-label error 跳转的标签没有定义：@孤立")}},
        {"Mir200/Envir/Robot_def/AutoRunRobot.txt", nullptr,
         {u8("4 undefined-label error 机器人标签在 RobotManage.txt 中没有定义：@半点公告")}},
        {"Mir200/Envir/Market_Def/双子-0.txt", nullptr, {}},
        {"Mir200/Envir/Market_Def/仓库管理员-0.txt", nullptr,
         {u8("20 undefined-label error 跳转的标签没有定义：@中奖")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkFile(c.file, c.text), c.expected) << c.file << (c.text ? " (changed)" : "");
}

TEST_F(FixtureVersion, TheIndexKnowsWhoCallsWhichLines)
{
    const auto index = script::ScriptIndex::Build(version, script::VersionScripts(version));
    const QString teleport = path("Mir200/Envir/QuestDiary/公共/传送.txt");
    const script::ScriptShape* shape = index->shape(teleport);
    ASSERT_NE(shape, nullptr);
    // The unit runs from its header to the "}" line; the comment above it is in no unit.
    EXPECT_EQ(shape->unit(g("@传送菜单")), std::make_pair(1, 9));
    EXPECT_EQ(shape->unitsAt(6), (QList<QByteArray>{g("@传送菜单"), g("@去比奇")}));
    EXPECT_TRUE(shape->unitsAt(0).isEmpty());
    QStringList callers;
    for (const script::ScriptIndex::Caller& caller : index->callersOf(teleport, shape->unitsAt(6)))
        callers << QFileInfo(caller.path).fileName();
    EXPECT_EQ(callers, (QStringList{u8("药店老板-0.txt"), u8("铁匠-0.txt")}));
    EXPECT_TRUE(index->callersOf(teleport, {g("@去比奇")}).isEmpty());
    ASSERT_NE(index->robotLabels(), nullptr);
    EXPECT_TRUE(index->robotLabels()->contains(g("@每日奖励")));
}

class TempVersion : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void write(const char* relative, const char* utf8)
    {
        const QString file = dir.filePath(QString::fromUtf8(relative));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        writeBytes(file, g(utf8));
    }
    QStringList check(const char* relative)
    {
        script::CheckContext context;
        context.versionPath = dir.path();
        context.scriptPath = dir.filePath(QString::fromUtf8(relative));
        return describe(script::CheckScript(readBytes(context.scriptPath), context));
    }
    QTemporaryDir dir;
};

TEST_F(TempVersion, NestedCallsReachTheOuterCaller)
{
    write("Mir200/Envir/Market_Def/npc-0.txt", "[@main]\r\n#CALL [\\a.txt] @a\r\n[@回家]\r\n");
    write("Mir200/Envir/QuestDiary/a.txt", "[@a]\r\n{\r\n#CALL [\\b.txt] @b\r\n<b里的/@b2>\r\n}\r\n");
    write("Mir200/Envir/QuestDiary/b.txt", "[@b]\r\n{\r\n<回家/@回家>\r\n[@b2]\r\n}\r\n");
    EXPECT_EQ(check("Mir200/Envir/QuestDiary/b.txt"), QStringList());
    EXPECT_EQ(check("Mir200/Envir/QuestDiary/a.txt"), QStringList());
    // A call loop ends.
    write("Mir200/Envir/QuestDiary/b.txt", "[@b]\r\n{\r\n#CALL [\\a.txt] @a\r\n<回家/@回家>\r\n[@b2]\r\n}\r\n");
    EXPECT_EQ(check("Mir200/Envir/QuestDiary/b.txt"), QStringList());
}

TEST_F(TempVersion, RobotLabelsWithoutRobotManage)
{
    write("Mir200/Envir/Robot_def/AutoRunRobot.txt", "#AutoRun NPC SEC 10 @定时\r\n");
    EXPECT_EQ(check("Mir200/Envir/Robot_def/AutoRunRobot.txt"),
              QStringList{u8("1 undefined-label error 跳转的标签没有定义：@定时（版本中没有 Robot_def\\RobotManage.txt）")});
    write("Mir200/Envir/Robot_def/robotmanage.txt", "[@定时]\r\n#ACT\r\nBREAK\r\n");
    EXPECT_EQ(check("Mir200/Envir/Robot_def/AutoRunRobot.txt"), QStringList());
}

TEST(ScriptDuplicates, OnlyWithinOneBlock)
{
    struct Case { const char* text; QStringList lines; } cases[] = {
        {"[@a]\r\n[@A]\r\n", {"2"}},
        {"{\r\n[@a]\r\n}\r\n{\r\n[@a]\r\n}\r\n", {}},
        {"{\r\n[@a]\r\n[@a]\r\n}\r\n", {"3"}},
        {"[@a]\r\n{\r\n[@a]\r\n}\r\n", {}},
        {"{\r\n[@main]\r\n}\r\n[@main]\r\n[@main]\r\n", {"5"}},
        {"  {\r\n[@x]\r\n  }\r\n  {\r\n[@x] ;又一个 NPC\r\n}\r\n", {}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        for (const script::Finding& f : script::CheckScript(g(c.text), {})) {
            EXPECT_EQ(f.kind, Kind::DuplicateLabel) << c.text;
            EXPECT_EQ(f.severity, Severity::Warning) << c.text;
            lines << QString::number(f.line + 1);
        }
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(ScriptJumpsInText, AnAtSignInsideAWordIsNoJump)
{
    struct Case { const char* line; int findings; } cases[] = {
        {"联系 gm@qq.com 领奖", 0},
        {"<问/@nowhere>", 1},
        {"goto @nowhere", 1},
        {"DELAYGOTO 10 @nowhere,@也没有", 2},
    };
    for (const Case& c : cases) {
        const QByteArray text = g("[@main]\r\n#SAY\r\n") + g(c.line) + "\r\n";
        EXPECT_EQ(script::CheckScript(text, {}).size(), c.findings) << c.line;
    }
}

// The line walk against the plain split it replaces: line ends around the walk's short-line
// limit, CR LF and lone CR, a last line without its end.
TEST(ScriptLines, ForEachLineMatchesAPlainSplit)
{
    QRandomGenerator random(34);
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int lines = random.bounded(6);
        for (int i = 0; i < lines; ++i) {
            const int lengths[] = {0, 1, 62, 63, 64, 65, 66, 200};
            text += QByteArray(lengths[random.bounded(8)], char('a' + random.bounded(3)));
            const char* ends[] = {"\n", "\r\n", "\r", ""};
            text += ends[random.bounded(i + 1 == lines ? 4 : 3)];
        }
        QList<QByteArray> expected;
        if (!text.isEmpty()) {
            expected = text.split('\n');
            if (text.endsWith('\n'))
                expected.removeLast();
            for (QByteArray& line : expected) {
                if (line.endsWith('\r'))
                    line.chop(1);
            }
        }
        QList<QByteArray> walked;
        int next = 0;
        script::ForEachLine(text, [&](const QByteArray& line, int number) {
            EXPECT_EQ(number, next++);
            walked.append(QByteArray(line.constData(), line.size()));
        });
        ASSERT_EQ(walked, expected) << text.toStdString();
    }
}

} // namespace
