// Find and replace across files in the real main window: "版本查询替换" opens one window with
// the version path in both path boxes (again on each opening), and a double-click on a result
// opens that file in a tab of the workbench.
#include "common/u8.h"
#include "app/actionids.h"
#include "app/mainwindow.h"
#include "common/gbk.h"
#include "editor/documentworkspace.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"
#include "versions/findreplacewindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class FindFilesControllerTest : public QObject {
    Q_OBJECT

private slots:
    void menuOpensWindowAndDoubleClickOpensTheFile()
    {
        QTemporaryDir dir;
        // Only 商人.txt contains the word searched for later, so exactly one result is expected.
        const QString version = dir.filePath(u8("版本"));
        QDir().mkpath(version + u8("/Mir200/Envir"));
        writeBytes(version + u8("/Mir200/Envir/商人.txt"), gbk::lit("商人 怪物\r\n"));
        writeBytes(version + u8("/Mir200/Envir/其他.txt"), gbk::lit("其他\r\n"));
        const QString start = dir.filePath(u8("start"));
        QDir().mkpath(start + u8("/Korvane传奇编辑器"));
        // The config in the start folder points 版本路径 at the version, which fills the window's path
        // boxes.
        writeBytes(start + u8("/Korvane传奇编辑器/config.dat"),
                   gbk::encode(u8("[配置文件]\r\n版本路径=") + version + u8("\r\n")));
        ScriptedPlatform platform;
        MainWindow main(platform, start);
        main.show();

        main.action(ActionId::VersionFind)->trigger();
        auto* window = main.findChild<FindReplaceWindow*>();
        QVERIFY(window && window->isVisible());
        auto* path = named<QComboBox>(*window, "组合框_查找_路径");
        // The path box holds the version path with a trailing backslash.
        QCOMPARE(path->currentText(), version + u8("\\"));
        // Editing the second path box and reopening checks that each opening resets it to the
        // version path.
        named<QComboBox>(*window, "组合框_查找_路径1")->setEditText(u8("/elsewhere\\"));
        main.action(ActionId::VersionFind)->trigger();
        // A second trigger reuses the window rather than creating another.
        QCOMPARE(main.findChildren<FindReplaceWindow*>().size(), 1);
        QCOMPARE(named<QComboBox>(*window, "组合框_查找_路径1")->currentText(), version + u8("\\"));

        named<QComboBox>(*window, "组合框_查找_内容")->setEditText(u8("商人"));
        named<QCheckBox>(*window, "选择框_查找_含子目录")->setChecked(true);
        // The spy is created before the start click so a fast finish is still caught.
        QSignalSpy finished(window, &FindReplaceWindow::runFinished);
        named<QPushButton>(*window, "按钮_查找_开始")->click();
        QVERIFY(finished.wait(20000));
        auto* results = named<QListView>(*window, "查询结果");
        QCOMPARE(results->model()->rowCount(), 1);
        const QRect rect = results->visualRect(results->model()->index(0, 0));
        // A single click selects the row first. The double-click then opens its file in a
        // workbench tab.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(main.workspace()->currentTitle(), u8("商人.txt"));
        // After the double-click the window stays visible and keeps its stays-on-top flag.
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(FindFilesControllerTest)

#include "findfilescontroller_guitest.moc"
