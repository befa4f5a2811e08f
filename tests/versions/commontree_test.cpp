// The common-operations tree: its fixed items, what a double click on each does on a fixture
// version made on Windows, the missing root, and the tool packages under "其他工具".
#include "common/u8.h"
#include "versions/commontree.h"

#include "support/scriptedplatform.h"
#include "versionfixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// CommonTree reads the version path and engine through lambdas at each click, so cases change
// versionPath and engine between clicks; the script, tool and batch callbacks only append to log,
// and the package loader counts its calls and returns packages.
class CommonTreeTest : public ::testing::Test {
protected:
    CommonTreeTest()
        : tree(&widget, platform,
               {[this] { return versionPath; }, [this] { return engine; },
                [this](const QString& p) { log.append(u8("script ") + p); },
                [this](const QString& f) { log.append(u8("tool ") + f); },
                [this] { log.append(u8("batch")); },
                [this]() -> std::optional<QList<ToolPackage>> {
                    ++packageCalls;
                    return packages;
                }})
    {
    }

    // Calls activate directly, as the tree's own double-click handler would, without going through
    // the view.
    void click(int index) { tree.activate(tree.itemAt(index)); }

    VersionFixture version;
    QString versionPath = version.root();
    QString engine = u8("GOM");
    // Starts as an empty optional, which the tree treats as an unreachable package database.
    std::optional<QList<ToolPackage>> packages;
    int packageCalls = 0;
    QStringList log;
    ScriptedPlatform platform;
    QTreeWidget widget;
    // Declared last, so widget, platform and the fields the callbacks read are built before the
    // tree that uses them and destroyed after it.
    CommonTree tree;
};

TEST_F(CommonTreeTest, HoldsTheTwentyNineItemsUnderThreeHeadings)
{
    // Indexes run over headings and items in tree order: heading 0, items 1 to 17, heading 18,
    // items 19 to 27, heading 28, so 1 + 17 + 1 + 9 + 1 gives 29.
    ASSERT_EQ(tree.itemCount(), 29);
    ASSERT_EQ(widget.topLevelItemCount(), 3);
    EXPECT_EQ(widget.topLevelItem(0)->text(0), u8("版本快捷修改"));
    EXPECT_EQ(widget.topLevelItem(0)->childCount(), 17);
    EXPECT_EQ(widget.topLevelItem(1)->text(0), u8("常用工具"));
    EXPECT_EQ(widget.topLevelItem(1)->childCount(), 9);
    EXPECT_EQ(widget.topLevelItem(2)->text(0), u8("其他工具"));
    EXPECT_EQ(widget.topLevelItem(2)->childCount(), 0);
    const QList<QPair<int, const char*>> spots = {
        {1, "QManage(登录脚本)"}, {13, "DB(数据库目录)"}, {14, "说明书"}, {17, "变量查询工具"},
        {19, "多区批量更新"}, {20, "爆率工具"}, {27, "图片去水印"}};
    for (const auto& [index, text] : spots) {
        EXPECT_EQ(tree.itemAt(index)->text(0), u8(text));
        EXPECT_EQ(tree.indexOf(tree.itemAt(index)), index);
    }
}

// Each click is checked through log and the platform's openPath calls together, so a row that does
// something else, or two things, fails; rows 0 and 18 are headings and do nothing.
TEST_F(CommonTreeTest, EachItemDoesWhatItsRowSays)
{
    // Shortcuts reach the fixture's real folders (mud2, robot_def, questdiary, Map) without
    // offering to create a second, differently spelt one.
    engine = u8("GEE");
    const QString root = version.root();
    struct Case {
        int index;
        QString expected;  // log line, or "open <path>" for the shell
    };
    const QList<Case> cases = {
        {0, QString()},
        {1, u8("script ") + version.path(u8("Mir200/Envir/MapQuest_def/QManage.txt"))},
        {3, u8("script ") + version.path(u8("Mir200/Envir/MerChant.txt"))},
        {6, u8("script ") + version.path(u8("Mir200/Envir/robot_def/AutoRunRobot.txt"))},
        // Missing, so it would be created beside the real robot_def.
        {7, u8("script ") + version.path(u8("Mir200/Envir/robot_def/RobotManage.txt"))},
        {8, u8("open ") + version.path(u8("Mir200/Envir/questdiary"))},
        {10, u8("open ") + version.path(u8("Mir200/Envir"))},
        {11, u8("open ") + version.path(u8("Mir200/Map"))},
        {13, u8("open ") + version.path(u8("mud2/DB"))},
        {14, u8("tool GEE说明书.chm")},
        {15, u8("tool GEEWIL编辑器.exe")},
        {16, u8("tool rarav.exe")},
        {17, u8("tool 变量查询工具.exe")},
        {18, QString()},
        {19, u8("batch")},
        {20, u8("tool 爆率工具.exe")},
        {22, u8("tool DBC32位.exe")},
        {27, u8("tool 图片去水印.exe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        log.clear();
        platform.clear();
        click(c.index);
        QStringList seen = log;
        for (const ScriptedPlatform::Call& call : platform.calls) {
            if (call.kind == QLatin1String("openPath"))
                seen.append(u8("open ") + call.text);
        }
        EXPECT_EQ(seen, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
        // No message, so no folder creation was offered.
        EXPECT_TRUE(platform.messages().isEmpty());
    }
    // The tool name follows the item's text at the time of the double click.
    log.clear();
    // The tool started is the item's current text plus .exe, read at the click.
    tree.itemAt(21)->setText(0, u8("五笔输入法"));
    click(21);
    EXPECT_EQ(log, QStringList{u8("tool 五笔输入法.exe")});
}

TEST_F(CommonTreeTest, AMissingFolderIsOfferedForCreationNextToTheRealOnes)
{
    // "\Mir200\Envir\MonItems" exists; remove it to see the offer.
    QDir(version.path(u8("Mir200/Envir/MonItems"))).removeRecursively();
    // Answer No first: the offer is made and nothing is created.
    platform.answers.enqueue(Platform::Answer::No);
    click(12);
    ASSERT_EQ(platform.messages().size(), 1);
    EXPECT_TRUE(platform.messageTexts().first().endsWith(u8("不存在，是否创建")));
    EXPECT_FALSE(QFileInfo::exists(version.path(u8("Mir200/Envir/MonItems"))));

    platform.clear();
    platform.answers.enqueue(Platform::Answer::Yes);
    click(12);
    EXPECT_TRUE(QFileInfo(version.path(u8("Mir200/Envir/MonItems"))).isDir());
    // The root ends with exactly its three folders, so no second, differently spelt top-level
    // folder was made.
    EXPECT_EQ(QDir(version.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{u8("Mir200"), u8("mud2"), u8("登录器配置器")}));
}

TEST_F(CommonTreeTest, AMissingVersionRootIsOfferedForEveryItem)
{
    versionPath = version.root() + u8("/不存在的版本");
    // Every row tried, headings included, asks only about the missing root and calls no callback,
    // not even the package loader.
    for (int index : {0, 1, 13, 14, 20, 28}) {
        SCOPED_TRACE(index);
        platform.clear();
        click(index);
        // Shown with the system's separators ("\" on Windows).
        EXPECT_EQ(platform.messageTexts(), QStringList{QDir::toNativeSeparators(versionPath) + u8("不存在，是否创建")});
    }
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(packageCalls, 0);
}

TEST_F(CommonTreeTest, AVersionPathWithADriveLetterIsReportedMissingNotCreated)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a drive letter is a place on Windows";
#endif
    // Away from Windows a drive-letter path gets an Ok-only message naming it, and nothing named
    // D: is created.
    for (const char* path : {"D:\\Mirserver", "d:/Mirserver", "D:"}) {
        versionPath = u8(path);
        platform.clear();
        click(1);
        EXPECT_EQ(platform.messageTexts(), QStringList{versionPath + u8(" 不存在，请选择自己的传奇目录")});
        EXPECT_EQ(platform.messages().first().buttons, Platform::Buttons::Ok);
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("D:")));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CommonTreeTest, OtherToolsLoadsThePackagesOncePerRun)
{
    // Unreachable database: nothing shown, and the next double click tries again.
    click(28);
    click(28);
    // An empty result counts as not loaded, so each click retries and nothing is added or shown.
    EXPECT_EQ(packageCalls, 2);
    EXPECT_EQ(tree.itemCount(), 29);
    EXPECT_TRUE(platform.messages().isEmpty());

    packages = QList<ToolPackage>{{22, u8("变量查询工具.exe")}, {23, u8("GOM引擎包.v2.zip")},
                                  {5, u8("旧工具.exe")}, {40, u8("登录器")}, {41, QString()}};
    // A real double click: the view toggles the item itself after the handler has run, and
    // what was loaded must end up shown.
    widget.resize(300, 700);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTreeWidgetItem* other = tree.itemAt(28);
    widget.scrollToItem(other);
    const QPoint at = widget.visualItemRect(other).center();
    // The press, double click and release go to the viewport, where the view handles mouse input.
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, widget.viewport()->mapToGlobal(at),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget.viewport(), &dbl);
    QTest::mouseRelease(widget.viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(packageCalls, 3);
    // Of the five packages only two become children, and their text drops the file suffixes.
    ASSERT_EQ(other->childCount(), 2);
    EXPECT_TRUE(other->isExpanded());
    EXPECT_EQ(other->child(0)->text(0), u8("GOM引擎包"));
    EXPECT_EQ(other->child(1)->text(0), u8("登录器"));

    click(28);  // loaded already
    EXPECT_EQ(packageCalls, 3);
    // Two children added: 29 plus 2 gives 31, and the first child takes index 29, right after the
    // last fixed row.
    EXPECT_EQ(tree.itemCount(), 31);

    tree.activate(other->child(0));
    EXPECT_EQ(tree.indexOf(other->child(0)), 29);
    // A package child starts its text plus .zip, not .exe.
    EXPECT_EQ(log, QStringList{u8("tool GOM引擎包.zip")});
}

} // namespace
