/*
 * Checks the archive versions::WriteSkeletonArchive writes, first its listing entry by entry
 * against kListing, then, after versions::ExtractArchive, the exact bytes of its text files and
 * the layout of its four map files. The fixture writes a fresh archive into its own temporary
 * folder before each test, so no test sees another's output. Names are compared as GBK bytes, and
 * the map checks read little-endian 16-bit values straight from the extracted files.
 */
#include "common/gbk.h"
#include "common/u8.h"
#include "versions/skeleton.h"
#include "versions/zipextract.h"
#include "ziptestarchive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One row of the listing; the first row's empty name stands for the MirServer/ folder itself.
struct Expected {
    const char* name;  // below "MirServer/"
    qint64 size;       // 0: a folder or an empty file, stored
};

// The archive's whole listing, in archive order.
const Expected kListing[] = {
    {"", 0}, {"DBServer/", 0}, {"LoginGate/", 0}, {"LoginSrv/", 0}, {"LogServer/", 0},
    {"Mir200/", 0}, {"Mir200/Castle/", 0}, {"Mir200/Envir/", 0},
    {"Mir200/Envir/AdminList.txt", 0}, {"Mir200/Envir/GuardList.txt", 0},
    {"Mir200/Envir/MakeItem.txt", 0}, {"Mir200/Envir/MapInfo.txt", 1176},
    {"Mir200/Envir/MapQuest_Def/", 0}, {"Mir200/Envir/MapQuest_Def/QManage.txt", 0},
    {"Mir200/Envir/Market_Def/", 0}, {"Mir200/Envir/Market_Def/QBatter-0.txt", 0},
    {"Mir200/Envir/Market_Def/QFunction-0.txt", 0}, {"Mir200/Envir/Market_Def/QMission-0.txt", 39},
    {"Mir200/Envir/MerChant.txt", 0}, {"Mir200/Envir/MiniMap.txt", 0},
    {"Mir200/Envir/MonGen.txt", 0}, {"Mir200/Envir/MonItems/", 0}, {"Mir200/Envir/Npcs.txt", 0},
    {"Mir200/Envir/Npc_Def/", 0}, {"Mir200/Envir/QuestDiary/", 0}, {"Mir200/Envir/Robot.txt", 43},
    {"Mir200/Envir/Robot_def/", 0}, {"Mir200/Envir/Robot_def/AutoRunRobot.txt", 0},
    {"Mir200/Envir/Robot_def/RobotManage.txt", 0}, {"Mir200/Envir/StartPoint.txt", 0},
    {"Mir200/Envir/UnbindList.txt", 0}, {"Mir200/GuildBase/", 0},
    {"Mir200/GuildBase/GuildList.txt", 0}, {"Mir200/GuildBase/Guilds/", 0}, {"Mir200/Map/", 0},
    {"Mir200/Map/0.MAP", 5880052}, {"Mir200/Map/0150.MAP", 7504}, {"Mir200/Map/3.MAP", 9600052},
    {"Mir200/Map/D701.MAP", 480052}, {"Mir200/Notice/", 0}, {"Mir200/Notice/LineNotice.txt", 0},
    {"Mir200/Notice/Notice.txt", 218}, {"Mud2/", 0}, {"Mud2/DB/", 0}, {"RunGate/", 0},
    {"SelGate/", 0}, {"客户端/", 0}, {"登录器配置器/", 0}, {"网站/", 0},
};

class Skeleton : public testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("MirServer.zip"));
        // An ASSERT here ends the test before the body runs if the archive cannot be written.
        ASSERT_TRUE(versions::WriteSkeletonArchive(path));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(Skeleton, ListsTheFortyNineEntriesInOrderWithMethodAndSize)
{
    const QList<ListedEntry> listed = listZip(path);
    ASSERT_EQ(listed.size(), 49);
    // Both counts are checked so the loop's indices 0 to 48 are in range for both lists.
    ASSERT_EQ(std::size(kListing), size_t(49));
    for (int i = 0; i < 49; ++i) {
        SCOPED_TRACE(kListing[i].name);
        // GBK bytes, without the UTF-8 flag.
        EXPECT_EQ(listed[i].name, gbk::lit("MirServer/") + gbk::lit(kListing[i].name));
        // Bit 11 (0x800) of the general-purpose flag is the ZIP UTF-8 name flag; it must stay
        // clear, because the names are GBK.
        EXPECT_EQ(listed[i].flag & 0x800, 0u);
        EXPECT_EQ(listed[i].size, kListing[i].size);
        // Method 8 is deflate and 0 is stored: every entry with bytes is deflated, folders and
        // empty files are stored.
        EXPECT_EQ(listed[i].method, kListing[i].size > 0 ? 8 : 0);
    }
}

TEST_F(Skeleton, TextFilesHoldTheirExactBytes)
{
    QTemporaryDir out;
    ASSERT_TRUE(versions::ExtractArchive(path, out.path()).ok());
    const QString envir = out.filePath(QStringLiteral("MirServer/Mir200/Envir/"));
    const QByteArray mapInfo = gbk::lit(
        "[0\t比奇省]\r\n"
        "[3\t盟重省]\r\n"
        ";沙巴克\r\n"
        "[0150\t沙巴克皇宫]\tNORANDOMMOVE\tNOPOSITIONMOVE\r\n"
        "\r\n"
        "3          630,274              ->         0150       15,19\r\n"
        "3          631,273              ->         0150       16,18\r\n"
        "0150       15,20                ->         3          631,275\r\n"
        "0150       16,19                ->         3          632,274\r\n"
        "\r\n"
        "0150       8,23                 ->         3          624,271\r\n"
        "3          624,270              ->         0150       9,23\r\n"
        "3          624,278              ->         0150       6,21\r\n"
        "3          627,278              ->         0150       11,22\r\n"
        "3          634,271              ->         0150       19,14\r\n"
        ";沙巴克暗道\r\n"
        "[D701\t秘密通道]  DARK\r\n"
        "3          564,287              ->         D701       28,22\r\n"
        "3          564,286              ->         D701       28,22\r\n"
        "D701       27,23                ->         3          563,286\r\n"
        "\r\n"
        "D701       171,132              ->         3          660,276\r\n"
        "D701       171,133              ->         3          660,276\r\n"
        "3          661,277              ->         D701       169,136\r\n"
        "\r\n"
        "D701       31,128               ->         3          577,295\r\n"
        "3          578,296              ->         D701       32,127\r\n");
    const QByteArray written = readBytes(envir + QStringLiteral("MapInfo.txt"));
    EXPECT_EQ(written.size(), 1176);
    // Size and line count come before the full comparison so a mismatch reports a plain number
    // first; the text has 27 CRLF line ends.
    EXPECT_EQ(written.count("\r\n"), 27);
    EXPECT_EQ(written, mapInfo);
    // Robot.txt ends without a CRLF, which its size of 43 in kListing depends on.
    EXPECT_EQ(readBytes(envir + QStringLiteral("Robot.txt")), gbk::lit(";机器人名称 脚本名称\r\n系统控制 AutoRunRobot"));
    EXPECT_EQ(readBytes(envir + QStringLiteral("Market_Def/QMission-0.txt")),
              gbk::lit(";此脚为功能脚本，用于实现成长任务功能\r\n"));
    const QByteArray notice = readBytes(out.filePath(QStringLiteral("MirServer/Mir200/Notice/Notice.txt")));
    EXPECT_EQ(notice.size(), 218);
    // Only these lines are checked, each searched anywhere in the notice as GBK bytes.
    for (const char* line : {"健康游戏忠告", "抵制不良游戏，拒绝盗版游戏。", "注意自我保护，谨防受骗上当。",
                             "适度游戏益脑，沉迷游戏伤身。", "合理安排时间，享受健康生活。"})
        EXPECT_NE(notice.indexOf(gbk::lit(line)), -1) << line;
}

// Each map: width and height in its header, 12 bytes a cell, walkable inside, blocked edges.
TEST_F(Skeleton, MapFilesHaveTheirSizeInTheHeaderAndBlockedEdges)
{
    QTemporaryDir out;
    ASSERT_TRUE(versions::ExtractArchive(path, out.path()).ok());
    const struct {
        const char* name;
        int width, height;
    } maps[] = {{"0.MAP", 700, 700}, {"3.MAP", 1000, 800}, {"0150.MAP", 23, 27}, {"D701.MAP", 200, 200}};
    for (const auto& map : maps) {
        SCOPED_TRACE(map.name);
        const QByteArray bytes = readBytes(out.filePath(QStringLiteral("MirServer/Mir200/Map/") + QString::fromLatin1(map.name)));
        // A 52-byte header then 12 bytes per cell: 0150.MAP has 23 × 27 = 621 cells, so 52 + 7452
        // = 7504, the size in kListing.
        ASSERT_EQ(bytes.size(), 52 + 12 * qsizetype(map.width) * map.height);
        // Reads a little-endian 16-bit value at byte offset `at`.
        auto u16 = [&bytes](qsizetype at) { return quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8); };
        EXPECT_EQ(u16(0), map.width);
        EXPECT_EQ(u16(2), map.height);
        // Cells run column by column, x times the height plus y: in 0150.MAP, cell(1, 0) is at 52
        // + 12 × 27 = 376.
        auto cell = [&](int x, int y) { return 52 + 12 * (qsizetype(x) * map.height + y); };
        // Top-left corner, then middle of the right edge and of the bottom edge, each with the
        // high bit 0x8000 set, i.e. blocked.
        EXPECT_TRUE(u16(cell(0, 0)) & 0x8000);
        EXPECT_TRUE(u16(cell(map.width - 1, map.height / 2)) & 0x8000);
        EXPECT_TRUE(u16(cell(map.width / 2, map.height - 1)) & 0x8000);
        // The centre cell has the high bit clear in both its first value and the one 4 bytes into
        // it.
        EXPECT_FALSE(u16(cell(map.width / 2, map.height / 2)) & 0x8000);
        EXPECT_FALSE(u16(cell(map.width / 2, map.height / 2) + 4) & 0x8000);
    }
}

} // namespace
