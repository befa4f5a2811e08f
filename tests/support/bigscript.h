// A large GBK script for tests and benchmarks of opening big files: NPC dialogue blocks as a
// merchant script holds them (labels, conditions, commands, Chinese dialogue, buttons,
// comments), CR LF line ends, characters from beyond GB2312 whose trail byte is a letter or
// '@', and (with `strayBytes`) now and then a stray byte a damaged file keeps, so a round trip
// shows every byte. Without them the file is strict GBK, which `iconv` takes whole.
#pragma once

#include "common/gbk.h"

#include <QByteArray>
#include <QList>

inline QByteArray MakeBigScript(qsizetype bytes, bool strayBytes = true)
{
    auto list = [](std::initializer_list<const char*> texts) {
        QList<QByteArray> out;
        for (const char* text : texts)
            out << gbk::lit(text);
        return out;
    };
    const QList<QByteArray> places =
        list({"比奇城", "盟重省", "沙巴克", "苍月岛", "白日门", "封魔谷", "祖玛寺庙", "石墓", "蜈蚣洞"});
    const QList<QByteArray> items =
        list({"金条", "屠龙", "裁决之杖", "骨玩", "祝福油", "太阳水", "强效金创药", "回城卷", "裝備", "鑽石"});
    const QByteArray welcome = gbk::lit("欢迎来到");
    const QByteArray hero = gbk::lit("，勇士<$USERNAME>！\\\r\n我这里有很多好东西，你想看看吗？\\ \\\r\n");
    const QByteArray buttons = gbk::lit("<购买物品/@buy");
    const QByteArray sell = gbk::lit(">    <出售物品/@sell");
    const QByteArray leave = gbk::lit(">\\\r\n<离开/@exit>\r\n#ELSESAY\r\n你的等级还不够，請繼續努力吧！\\\r\n<关闭/@exit>\r\n");
    const QByteArray congratulate = gbk::lit("SENDMSG 6 恭喜<$USERNAME>在");
    const QByteArray got = gbk::lit("获得了");
    const QByteArray note = gbk::lit(";第");
    const QByteArray section = gbk::lit("段 這為們屬性 comment\r\n\r\n");

    quint32 seed = 20240611;
    auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(bound));
    };
    QByteArray out;
    out.reserve(bytes + 1024);
    for (int n = 1; out.size() < bytes; ++n) {
        const QByteArray number = QByteArray::number(n);
        const QByteArray& place = places[next(int(places.size()))];
        const QByteArray& item = items[next(int(items.size()))];
        out += "[@main" + number + "]\r\n#IF\r\nCHECKLEVEL " + QByteArray::number(next(80) + 1)
               + "\r\nCHECKITEM " + item + " 1\r\n#ACT\r\nTAKE " + item + " 1\r\nGIVE "
               + items[next(int(items.size()))] + ' ' + QByteArray::number(next(9) + 1)
               + "\r\nMAPMOVE 3 " + QByteArray::number(next(300) + 100) + ' '
               + QByteArray::number(next(300) + 100) + "\r\n" + congratulate + place + got + item
               + "\r\n#SAY\r\n" + welcome + place + hero + buttons + number + sell + number + leave
               + note + number + section;
        if (strayBytes && n % 997 == 0)
            out += "\xff\xaa\xa1 \x81\r\n"; // stray bytes: not GBK characters, kept as they are
    }
    return out;
}
