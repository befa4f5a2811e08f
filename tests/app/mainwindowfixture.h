// A main window started on a writable copy of the fixture version, its config.dat pointing at
// that version and at a material folder of its own, with the scripted Platform.
#pragma once

#include "app/mainwindow.h"
#include "common/gbk.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"
#include "versions/versionfixture.h"

#include <QtTest>
#include <memory>

struct MainWindowFixture {
    QTemporaryDir dir;
    VersionFixture version;
    ScriptedPlatform platform;

    QString materialPath() const { return dir.path() + QString::fromUtf8("/素材"); }

    std::unique_ptr<MainWindow> start()
    {
        const QString data = dir.path() + QString::fromUtf8("/Korvane传奇编辑器");
        QDir().mkpath(data);
        writeBytes(data + QStringLiteral("/config.dat"),
                   gbk::encode(QString::fromUtf8("[配置文件]\r\n版本路径=") + version.root()
                               + QString::fromUtf8("\r\n所属引擎=GEE\r\n临时素材路径=") + materialPath()));
        return std::make_unique<MainWindow>(platform, dir.path());
    }
};
