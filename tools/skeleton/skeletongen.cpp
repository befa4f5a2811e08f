// Builds the empty-server archive the workbench carries ("MirServer.zip"): the folders and files
// of a bare server below "MirServer/", in the order the deployment expects. Folder entries and
// empty files are stored, files with content deflated; names are GBK without the UTF-8 flag, so
// Windows tools show them as the servers' own archives do. Run at build time:
//     korvane-skeletongen OUTFILE
// The output is the same bytes on every run (fixed time stamps, fixed cell data).
#include "common/gbk.h"

#include <QByteArray>
#include <QString>

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <functional>

namespace {

QByteArray gbkText(const char* utf8) { return gbk::lit(utf8); }

// A connection line of MapInfo.txt: the source map padded to 11 characters, its cell to 21,
// "->" and nine blanks, the target map padded to 11, then the target cell.
QByteArray connection(const char* fromMap, const char* fromCell, const char* toMap, const char* toCell)
{
    QByteArray line = QByteArray(fromMap).leftJustified(11, ' ');
    line += QByteArray(fromCell).leftJustified(21, ' ');
    line += "->" + QByteArray(9, ' ');
    line += QByteArray(toMap).leftJustified(11, ' ');
    line += toCell;
    return line;
}

QByteArray mapInfo()
{
    const QList<QByteArray> lines = {
        gbkText("[0\t比奇省]"),
        gbkText("[3\t盟重省]"),
        gbkText(";沙巴克"),
        gbkText("[0150\t沙巴克皇宫]\tNORANDOMMOVE\tNOPOSITIONMOVE"),
        QByteArray(),
        connection("3", "630,274", "0150", "15,19"),
        connection("3", "631,273", "0150", "16,18"),
        connection("0150", "15,20", "3", "631,275"),
        connection("0150", "16,19", "3", "632,274"),
        QByteArray(),
        connection("0150", "8,23", "3", "624,271"),
        connection("3", "624,270", "0150", "9,23"),
        connection("3", "624,278", "0150", "6,21"),
        connection("3", "627,278", "0150", "11,22"),
        connection("3", "634,271", "0150", "19,14"),
        gbkText(";沙巴克暗道"),
        gbkText("[D701\t秘密通道]  DARK"),
        connection("3", "564,287", "D701", "28,22"),
        connection("3", "564,286", "D701", "28,22"),
        connection("D701", "27,23", "3", "563,286"),
        QByteArray(),
        connection("D701", "171,132", "3", "660,276"),
        connection("D701", "171,133", "3", "660,276"),
        connection("3", "661,277", "D701", "169,136"),
        QByteArray(),
        connection("D701", "31,128", "3", "577,295"),
        connection("3", "578,296", "D701", "32,127"),
    };
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

// The login notice: the healthy-gaming advice under its heading, the game's name below.
QByteArray notice()
{
    const QByteArray indent(8, ' ');
    QByteArray text = "\r\n\r\n" + QByteArray(16, ' ') + gbkText("健康游戏忠告") + "\r\n\r\n";
    for (const char* line : {"抵制不良游戏，拒绝盗版游戏。", "注意自我保护，谨防受骗上当。",
                             "适度游戏益脑，沉迷游戏伤身。", "合理安排时间，享受健康生活。"})
        text += indent + gbkText(line) + "\r\n";
    text += "\r\n" + QByteArray(20, ' ') + gbkText("传奇") + "\r\n\r\n";
    return text;
}

void putU16(QByteArray& out, qsizetype at, quint16 value)
{
    out[at] = char(value & 0xff);
    out[at + 1] = char(value >> 8);
}

// A map of walkable ground: a 52-byte header (width and height as 16-bit little-endian numbers,
// the rest zero), then 12 bytes per cell, column by column: background, middle and front tile
// (16 bits each), door index and offset, animation frame and tick, area, light. Background
// tiles cover two by two cells; the edge cells are blocked for walking and flying (the top bit
// of the background and front tile).
QByteArray mapFile(int width, int height)
{
    constexpr int kHeader = 52;
    constexpr int kCell = 12;
    QByteArray out(kHeader + qsizetype(kCell) * width * height, '\0');
    putU16(out, 0, quint16(width));
    putU16(out, 2, quint16(height));
    qsizetype at = kHeader;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y, at += kCell) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            quint16 back = (x % 2 == 0 && y % 2 == 0) ? 1 : 0;
            quint16 front = 0;
            if (edge) {
                back |= 0x8000;
                front |= 0x8000;
            }
            putU16(out, at, back);
            putU16(out, at + 4, front);
        }
    }
    return out;
}

struct Entry {
    const char* name;  // below "MirServer/"; a trailing "/" marks a folder
    std::function<QByteArray()> content;
};

QByteArray empty() { return QByteArray(); }

const QList<Entry>& entries()
{
    static const QList<Entry> list = {
        {"", empty},
        {"DBServer/", empty},
        {"LoginGate/", empty},
        {"LoginSrv/", empty},
        {"LogServer/", empty},
        {"Mir200/", empty},
        {"Mir200/Castle/", empty},
        {"Mir200/Envir/", empty},
        {"Mir200/Envir/AdminList.txt", empty},
        {"Mir200/Envir/GuardList.txt", empty},
        {"Mir200/Envir/MakeItem.txt", empty},
        {"Mir200/Envir/MapInfo.txt", mapInfo},
        {"Mir200/Envir/MapQuest_Def/", empty},
        {"Mir200/Envir/MapQuest_Def/QManage.txt", empty},
        {"Mir200/Envir/Market_Def/", empty},
        {"Mir200/Envir/Market_Def/QBatter-0.txt", empty},
        {"Mir200/Envir/Market_Def/QFunction-0.txt", empty},
        {"Mir200/Envir/Market_Def/QMission-0.txt",
         [] { return gbkText(";此脚为功能脚本，用于实现成长任务功能\r\n"); }},
        {"Mir200/Envir/MerChant.txt", empty},
        {"Mir200/Envir/MiniMap.txt", empty},
        {"Mir200/Envir/MonGen.txt", empty},
        {"Mir200/Envir/MonItems/", empty},
        {"Mir200/Envir/Npcs.txt", empty},
        {"Mir200/Envir/Npc_Def/", empty},
        {"Mir200/Envir/QuestDiary/", empty},
        {"Mir200/Envir/Robot.txt", [] { return gbkText(";机器人名称 脚本名称\r\n系统控制 AutoRunRobot"); }},
        {"Mir200/Envir/Robot_def/", empty},
        {"Mir200/Envir/Robot_def/AutoRunRobot.txt", empty},
        {"Mir200/Envir/Robot_def/RobotManage.txt", empty},
        {"Mir200/Envir/StartPoint.txt", empty},
        {"Mir200/Envir/UnbindList.txt", empty},
        {"Mir200/GuildBase/", empty},
        {"Mir200/GuildBase/GuildList.txt", empty},
        {"Mir200/GuildBase/Guilds/", empty},
        {"Mir200/Map/", empty},
        {"Mir200/Map/0.MAP", [] { return mapFile(700, 700); }},
        {"Mir200/Map/0150.MAP", [] { return mapFile(23, 27); }},
        {"Mir200/Map/3.MAP", [] { return mapFile(1000, 800); }},
        {"Mir200/Map/D701.MAP", [] { return mapFile(200, 200); }},
        {"Mir200/Notice/", empty},
        {"Mir200/Notice/LineNotice.txt", empty},
        {"Mir200/Notice/Notice.txt", notice},
        {"Mud2/", empty},
        {"Mud2/DB/", empty},
        {"RunGate/", empty},
        {"SelGate/", empty},
        {"客户端/", empty},
        {"登录器配置器/", empty},
        {"网站/", empty},
    };
    return list;
}

bool addEntry(zipFile zip, const Entry& entry)
{
    const QByteArray name = gbkText("MirServer/") + gbkText(entry.name);
    const bool folder = name.endsWith('/');
    const QByteArray data = entry.content();
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2026;
    info.tmz_date.tm_mon = 0;  // January
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_hour = 12;
    info.external_fa = folder ? 0x10 : 0x20;  // DOS directory / archive attribute
    const bool deflate = !data.isEmpty();
    if (zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                deflate ? Z_DEFLATED : 0, deflate ? 9 : 0, 0, -MAX_WBITS,
                                8, Z_DEFAULT_STRATEGY, nullptr, 0, 20, 0, 0)
        != ZIP_OK)
        return false;
    if (!data.isEmpty() && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) != ZIP_OK)
        return false;
    return zipCloseFileInZip(zip) == ZIP_OK;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane-skeletongen OUTFILE\n");
        return 2;
    }
    zipFile zip = zipOpen64(argv[1], APPEND_STATUS_CREATE);
    if (!zip) {
        std::fprintf(stderr, "korvane-skeletongen: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (const Entry& entry : entries())
        ok = ok && addEntry(zip, entry);
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok) {
        std::fprintf(stderr, "korvane-skeletongen: writing %s failed\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
