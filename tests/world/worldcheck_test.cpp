// The world check on a small version: silent when the version is sound, and exactly one finding,
// at the right line, for each fault planted in it.
#include "world/worldcheck.h"

#include "common/gbk.h"
#include "gamedb/gamedbfixtures.h"
#include "mapfixture.h"
#include "support/clirun.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace world;
using Severity = filework::Finding::Severity;

namespace {

// Folders spelt as a Windows-made version may have them, not as the lists name them.
const char* const kEnvir = "Mir200/envir";

// A fresh version in a temporary folder, removed when the fixture goes out of scope; each test or
// case builds its own, so planted faults never add up.
struct Fixture {
    QTemporaryDir dir;

    QString file(const QString& relative) const { return dir.filePath(relative); }

    // Creates any missing parent folders before writing.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(file(relative)).path());
        writeBytes(file(relative), bytes);
    }
    // Converts the UTF-8 literal to GBK, matching how the lists are stored.
    void envir(const char* name, const char* utf8) const
    {
        write(QString::fromLatin1(kEnvir) + '/' + name, gbk::lit(utf8));
    }
    // Adds a line to a list of the Envir folder; returns its 1-based number.
    int append(const char* name, const char* utf8) const
    {
        const QString path = file(QString::fromLatin1(kEnvir) + '/' + name);
        // readBytes is treated as returning "<missing>" for an absent file, which counts here as
        // empty. Worked example: MonGen.txt starts with three CRLF lines, so old has three '\n'
        // characters and the appended line is number 4.
        const QByteArray old = readBytes(path) == "<missing>" ? QByteArray() : readBytes(path);
        writeBytes(path, old + gbk::lit(utf8) + "\r\n");
        return int(old.count('\n')) + 1;
    }

    // Map 0: 20 x 20, blocked at (2,2) behind and (4,4) in front, and in the corner where the
    // function NPC is put. Map 3 (file "3.MAP"): 30 x 25 with 14-byte cells, blocked at (7,7).
    // Map D1 reuses 0.map.
    Fixture()
    {
        // The back block at (0,0) is where the QFunction NPC stands at 0 0; NPCs standing on
        // blocked cells are only warnings, so the sound version stays silent.
        write("Mir200/map/0.map", mapfixture::make({.width = 20, .height = 20, .backBlocked = {{2, 2}, {0, 0}},
                                                     .frontBlocked = {{4, 4}}}));
        // The upper-case extension expects map files to be found whatever the case of the name.
        write("Mir200/map/3.MAP", mapfixture::make({.width = 30, .height = 25, .cellSize = 14,
                                                     .backBlocked = {{7, 7}}}));
        envir("MapInfo.txt", ";地图\r\n"
                             "[0 比奇省 0] SAFE MUSIC(2)\r\n"
                             "[3 盟重省 0] FIGHT\r\n"
                             "[D1|0 比奇副本 0]\r\n"
                             "0 10 10 -> 3 5 5\r\n"
                             "3 5,6 -> d1 10,11\r\n");
        envir("MonGen.txt", "0 15 15 鸡 5 10 1\r\n3 20 20 半兽人 5 10 1\r\nd1 19 19 鸡 1 1 1\r\n");
        envir("MerChant.txt", ";NPC\r\nQFunction 0 0 0 功能NPC 0 0\r\n盟重/武器店 3 12 12 武器商 0 12\r\n");
        envir("Npcs.txt", "卫士 0 3 8 8 0 12\r\n城主 2 3 9 9 0 0\r\n管理 0 0 0 0 0 0\r\n");
        envir("GuardList.txt", "弓箭手 3 [10,10] : 4\r\n弓箭手 0 11, 11 : 2\r\n");
        envir("StartPoint.txt", "0 5 5\r\n");
        envir("MapQuest.txt", "3 [511] 1 * * Q511\r\n");
        envir("MiniMap.txt", "0 101\r\nD1 101\r\n");
        envir("market_def/QFunction-0.txt", "[@main]\r\n");
        envir("market_def/盟重/武器店-3.txt", "[@main]\r\n");
        envir("npc_def/卫士-3.txt", "[@main]\r\n");
        envir("npc_def/管理-0.txt", "[@main]\r\n");
    }
};

// Renders every finding on one line, as path:line: kind message, for assertion failure messages.
QString describe(const WorldCheck& c)
{
    QString out;
    for (const filework::Finding& f : c.findings)
        out += QStringLiteral("%1:%2: %3 %4\n").arg(f.path).arg(f.line).arg(f.kind, f.message);
    return out;
}

} // namespace

// A fault-free version must give no refusal, no findings and no lines left unjudged.
TEST(WorldCheck, SoundVersionGivesNothing)
{
    Fixture fx;
    const WorldCheck c = CheckWorld(fx.dir.path());
    EXPECT_TRUE(c.refusal.isEmpty());
    EXPECT_TRUE(c.findings.isEmpty()) << describe(c).toStdString();
    EXPECT_EQ(c.unjudged, 0);
    // The eight lists and the two map files (0.map once, though two maps use it).
    EXPECT_EQ(c.filesRead.size(), 10) << c.filesRead.join('\n').toStdString();
}

TEST(WorldCheck, OneFindingForEachPlantedFault)
{
    struct Case {
        const char* list;
        const char* line;
        const char* kind;
        Severity severity;
        const char* mapFile = nullptr;   // a map file to write with `mapBytes`
        QByteArray mapBytes;
    };
    // Removing 12 bytes takes away exactly one 12-byte cell.
    QByteArray shortMap = mapfixture::make({.width = 10, .height = 10});
    shortMap.chop(12);
    // Each line goes against the fixture maps: map 0 is 20 x 20, so x 20 is outside; map 3 is 30 x
    // 25, so x 30 and y 25 are outside; (7,7) on map 3 and (2,2), (4,4) and (0,0) on map 0 are
    // blocked; D1 uses map 0's file.
    const Case cases[] = {
        {"MapInfo.txt", "[5 地牢 0]", "map.file-missing", Severity::Error},
        {"MapInfo.txt", "[3 重复 0]", "map.duplicate", Severity::Warning},
        {"MapInfo.txt", "[6 新地图 0]", "map.unsupported", Severity::Warning, "6.map",
         mapfixture::otherLayout("Map 2010 Ver 1.0")},
        {"MapInfo.txt", "[7 小地图 0]", "map.truncated", Severity::Error, "7.map", shortMap},
        {"MapInfo.txt", "[8 没有括号", "mapinfo.malformed", Severity::Error},
        {"MapInfo.txt", "0 1 -> 3 5 5", "link.malformed", Severity::Error},
        {"MapInfo.txt", "0 1 1 -> 9 1 1", "map.unknown", Severity::Error},
        {"MapInfo.txt", "9 1 1 -> 0 1 1", "map.unknown", Severity::Error},
        {"MapInfo.txt", "0 1 1 -> 3 30 1", "place.outside", Severity::Error},
        {"MapInfo.txt", "0 1 1 -> 3 7 7", "link.blocked", Severity::Error},
        {"MonGen.txt", "9 1 1 鸡 1 1 1", "map.unknown", Severity::Error},
        {"MonGen.txt", "0 20 5 鸡 1 1 1", "place.outside", Severity::Error},
        {"MonGen.txt", "D1 5 -1 鸡 1 1 1", "place.outside", Severity::Error},
        {"MonGen.txt", "0 五 5 鸡 1 1 1", "mongen.malformed", Severity::Warning},
        {"MerChant.txt", "QFunction 9 0 0 功能NPC 0 0", "map.unknown", Severity::Error},
        {"MerChant.txt", "QFunction 0 2 2 功能NPC 0 0", "npc.blocked", Severity::Warning},
        {"MerChant.txt", "盟重/没有 3 1 1 商人 0 0", "npc.script-missing", Severity::Error},
        {"Npcs.txt", "卫士 0 9 8 8 0 12", "map.unknown", Severity::Error},
        {"Npcs.txt", "卫士 0 3 7 7 0 12", "npc.blocked", Severity::Warning},
        {"Npcs.txt", "无名 0 3 1 1 0 12", "npc.script-missing", Severity::Error},
        {"Npcs.txt", "卫士 0 3 8 25 0 12", "place.outside", Severity::Error},
        {"GuardList.txt", "弓箭手 9 [1,1] : 4", "map.unknown", Severity::Error},
        {"GuardList.txt", "弓箭手 0 20, 1 : 4", "place.outside", Severity::Error},
        {"StartPoint.txt", "9 5 5", "map.unknown", Severity::Error},
        {"StartPoint.txt", "D1 4 4", "startpoint.blocked", Severity::Error},
        {"StartPoint.txt", "0 0 0", "startpoint.blocked", Severity::Error},
        {"MapQuest.txt", "9 [1] 1 * * Q1", "map.unknown", Severity::Warning},
        {"MiniMap.txt", "9 101", "map.unknown", Severity::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + ": " + c.line);
        Fixture fx;
        if (c.mapFile)
            fx.write(QStringLiteral("Mir200/map/") + c.mapFile, c.mapBytes);
        const int line = fx.append(c.list, c.line);
        const WorldCheck check = CheckWorld(fx.dir.path());
        // Exactly one finding shows the fault is reported once and the rest of the version causes
        // no other findings.
        ASSERT_EQ(check.findings.size(), 1) << describe(check).toStdString();
        const filework::Finding& f = check.findings.first();
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.severity, c.severity);
        EXPECT_EQ(f.line, line);
        // Compared case-insensitively, since the list's name on disk may differ in case from the
        // name used in the case table.
        EXPECT_EQ(QFileInfo(f.path).fileName().toLower(), QString::fromLatin1(c.list).toLower());
        EXPECT_TRUE(QFileInfo(f.path).isAbsolute());
        EXPECT_FALSE(f.message.isEmpty());
    }
}

// A map whose file is missing gets one error; the three other lines placed on it cannot be checked
// against cells and are only counted in `unjudged`.
TEST(WorldCheck, LinesOnAMapWithoutItsFileAreCountedNotReported)
{
    Fixture fx;
    fx.append("MapInfo.txt", "[5 地牢 0]");
    fx.append("MonGen.txt", "5 999 999 鸡 1 1 1");
    fx.append("StartPoint.txt", "5 1 1");
    fx.append("MapInfo.txt", "5 1 1 -> 0 1 1");
    const WorldCheck c = CheckWorld(fx.dir.path());
    ASSERT_EQ(c.findings.size(), 1) << describe(c).toStdString();
    EXPECT_EQ(c.findings.first().kind, "map.file-missing");
    EXPECT_TRUE(c.findings.first().message.contains("5.map"));
    EXPECT_EQ(c.unjudged, 3);
    EXPECT_TRUE(WorldSummary(c).contains(QString::fromUtf8("3 行"))) << WorldSummary(c).toStdString();
}

TEST(WorldCheck, SpawnedMonstersMonsterDbLacks)
{
    // Without the monster database, spawn names are not checked, and the summary says so instead
    // of reporting them.
    Fixture fx;  // MonGen spawns 鸡 and 半兽人
    const WorldCheck without = CheckWorld(fx.dir.path());
    EXPECT_TRUE(without.findings.isEmpty()) << describe(without).toStdString();
    EXPECT_TRUE(WorldSummary(without).contains(QString::fromUtf8("版本中没有 Mud2\\DB\\Monster.DB，未检查刷怪的怪物名称")))
        << WorldSummary(without).toStdString();

    fixture::writeVersion(fx.dir.path());  // 鸡, 骷髅, 沃玛卫士, 祖玛教主
    const int misspelt = fx.append("MonGen.txt", "3 21 21 沃玛卫土 5 10 1");
    const WorldCheck with = CheckWorld(fx.dir.path());
    QStringList found;
    for (const filework::Finding& f : with.findings)
        found << QStringLiteral("%1 %2 %3").arg(f.line).arg(f.kind, f.message);
    EXPECT_EQ(found, (QStringList{QString::fromUtf8("2 monster.unknown 未知怪物“半兽人”"),
                                  QStringLiteral("%1 ").arg(misspelt)
                                      + QString::fromUtf8("monster.unknown 未知怪物“沃玛卫土”，是否应为“沃玛卫士”")}));
    EXPECT_EQ(with.errors(), 2);
    EXPECT_FALSE(WorldSummary(with).contains(QStringLiteral("Monster.DB")));
    EXPECT_EQ(ToCheckFindings(with.findings).first().kind, check::Kind::UnknownMonster);
}

TEST(WorldCheck, FindingsInFileOrderThenLineOrder)
{
    Fixture fx;
    fx.append("StartPoint.txt", "9 5 5");
    fx.append("MonGen.txt", "9 1 1 鸡 1 1 1");
    fx.append("MapInfo.txt", "0 1 1 -> 9 1 1");
    fx.append("MapInfo.txt", "[3 重复 0]");
    const WorldCheck c = CheckWorld(fx.dir.path());
    QStringList order;
    for (const filework::Finding& f : c.findings)
        order.append(QFileInfo(f.path).fileName() + ':' + QString::number(f.line));
    EXPECT_EQ(order, (QStringList{"MapInfo.txt:7", "MapInfo.txt:8", "MonGen.txt:4", "StartPoint.txt:2"}));
}

// Both an empty folder and a path that does not exist must be refused, not checked as an empty
// version.
TEST(WorldCheck, RefusesWhatIsNoVersion)
{
    QTemporaryDir empty;
    EXPECT_FALSE(CheckWorld(empty.path()).refusal.isEmpty());
    EXPECT_FALSE(CheckWorld(empty.filePath("nothing")).refusal.isEmpty());
}

// A refused version is expected to show up as a failed job, not as a completed job with a refusal
// inside.
TEST(WorldCheck, RunsOnTheJobRunner)
{
    Fixture fx;
    fx.append("MonGen.txt", "9 1 1 鸡 1 1 1");
    const filework::JobReport report = filework::JobRunner::run(WorldCheckJob(fx.dir.path()));
    ASSERT_EQ(report.done.size(), 1);
    EXPECT_EQ(report.done.first().value.value<WorldCheck>().findings.size(), 1);
    QTemporaryDir empty;
    EXPECT_EQ(filework::JobRunner::run(WorldCheckJob(empty.path())).failed.size(), 1);
}

// Exit status 0 means clean, 1 means findings, and 2 means no version or no argument. Findings go
// to stdout in compiler style with native separators; the totals go to stderr.
TEST(WorldCli, PrintsFindingsAndExitStatus)
{
    Fixture fx;
    const CliResult clean = runCli({"world", fx.dir.path()});
    EXPECT_EQ(clean.status, 0) << clean.err.toStdString();
    EXPECT_TRUE(clean.out.isEmpty()) << clean.out.toStdString();

    const int line = fx.append("MonGen.txt", "0 20 5 鸡 1 1 1");
    fx.append("MapInfo.txt", "[3 重复 0]");
    const CliResult found = runCli({"world", fx.dir.path()});
    EXPECT_EQ(found.status, 1);
    const QStringList lines = found.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << found.out.toStdString();
    // The MapInfo warning is printed first even though it was appended second, because output
    // follows file order.
    EXPECT_TRUE(lines[0].startsWith(QDir::toNativeSeparators(fx.file("Mir200/envir/MapInfo.txt")) + ":7: warning: "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QDir::toNativeSeparators(fx.file("Mir200/envir/MonGen.txt"))
                                    + QStringLiteral(":%1: error: ").arg(line)))
        << lines[1].toStdString();
    EXPECT_TRUE(found.err.contains(QString::fromUtf8("1 个错误，1 个警告"))) << found.err.toStdString();

    QTemporaryDir empty;
    EXPECT_EQ(runCli({"world", empty.path()}).status, 2);
    EXPECT_EQ(runCli({"world"}).status, 2);
}
