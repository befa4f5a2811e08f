// A small server version for find and replace across files, written fresh for each test:
// Chinese names, mixed-case names and extensions, a folder beginning with "." that holds a
// folder of its own, INI files with "GatePort" in different cases, GBK texts whose byte pairs
// hide the find text, and files holding a zero byte.
#pragma once

#include "common/gbk.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

class FindFilesFixture {
public:
    FindFilesFixture()
    {
        m_root = m_dir.filePath(QStringLiteral("ver"));
        // "怪物" (B9 D6 CE EF) is the text most cases look for.
        write("a.txt", gbk("刷怪物\r\n"));
        write("b.TXT", gbk("怪物=1\r\n"));
        write("说明.txt", gbk("说明\r\n"));
        write("Config.ini", "[Server]\r\nGatePort=7000\r\n");
        write(".svn/entries.txt", gbk("怪物"));
        write(".svn/deep/hidden.txt", gbk("怪物"));
        write("LoginGate/Config.ini", "GatePort=7100\r\nGATEPORT=7101\r\n");
        write("LoginGate/Logs/old.ini", "GATEPORT=1\r\n");
        write("Mir200/!Setup.txt", gbk("[Setup]\r\n怪物刷新=1\r\n"));
        write("Mir200/Envir/Market_Def/商人.txt", gbk("商人 怪物\r\n"));
        write("Mir200/Envir/QManage.txt", gbk("[@main]\r\n#CALL [\\怪物.txt]\r\n"));
        write("Mud2/DB/Config.INI", "gateport=5\r\nGatePort=6\r\n");
        // B1 B0 A1 A1: two characters; "啊" (B0 A1) sits across them, never a match.
        write("Mir200/trail.txt", QByteArray("\xB1\xB0\xA1\xA1", 4));
        // 81 40 41: "丂" then "A"; "@A" sits across them.
        write("Mir200/at.txt", QByteArray("\x81\x40\x41", 3));
        // The text ends at the zero byte, so nothing after it matches. (Not "nul.txt": that
        // name is a device on Windows.)
        write("Mir200/nulbyte.txt", QByteArray("abc") + QByteArray(1, '\0') + gbk("怪物"));
    }

    static QByteArray gbk(const char* utf8) { return gbk::lit(utf8); }

    QString root() const { return m_root; }
    QString path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }
    QString path(const char* relative) const { return path(QString::fromUtf8(relative)); }

    void write(const char* relative, const QByteArray& bytes) const
    {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).path());
        writeBytes(target, bytes);
    }

    QByteArray read(const char* relative) const { return readBytes(path(relative)); }

    // Full paths of `relatives`, as a run lists them.
    QStringList paths(std::initializer_list<const char*> relatives) const
    {
        QStringList out;
        for (const char* relative : relatives)
            out.append(path(relative));
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};
