// A small version for the names in scripts: the item and monster tables of the gamedb tests
// (items 金创药(小)包, 超级金创药大包, 木剑, Sword; monsters 鸡, 骷髅, 沃玛卫士, 祖玛教主), a map
// list of two maps (3 盟重省, MoonCave 月亮洞), and a !Setup.txt that renames GamePointName and
// leaves GoldName and GameGoldName to their defaults.
#pragma once

#include "common/gbk.h"
#include "gamedb/gamedbfixtures.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace fixture {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    writeBytes(path, bytes);
}

struct NamesVersion {
    QTemporaryDir dir;
    QString root() const { return dir.path(); }

    void tables() const { writeVersion(root()); }
    void mapInfo() const
    {
        writeFile(root() + QStringLiteral("/Mir200/Envir/MapInfo.txt"),
                  gbk::lit(";地图\r\n[3 盟重省 0] FIGHT\r\n[MoonCave 月亮洞 0]\r\n3 10 10 -> MoonCave 5 5\r\n"));
    }
    // The file's name in another case than the server's.
    void setup() const
    {
        writeFile(root() + QStringLiteral("/Mir200/!setup.txt"),
                  gbk::lit("[Setup]\r\nGamePointName=荣誉点\r\nGameGoldEnable=TRUE\r\nMaxGold=50000000\r\n"));
    }
    void all() const
    {
        tables();
        mapInfo();
        setup();
    }
};

} // namespace fixture
