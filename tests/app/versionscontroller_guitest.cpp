// The version trees and path buttons in the real main window, on a fixture version made on
// Windows, driven through objectNames and the scripted Platform.
#include "app/actionids.h"
#include "app/mainwindow.h"
#include "app/versionscontroller.h"
#include "common/gbk.h"
#include "common/profilefile.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "remote/contentlistwindow.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"
#include "versions/commontree.h"
#include "versions/versionfixture.h"
#include "versions/versiontree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// Collects the text of each recorded "openPath" call in call order, so a test can see which folder
// a button asked the platform to open without anything being opened.
QStringList openedPaths(const ScriptedPlatform& platform)
{
    QStringList out;
    for (const ScriptedPlatform::Call& c : platform.calls) {
        if (c.kind == QLatin1String("openPath"))
            out.append(c.text);
    }
    return out;
}

} // namespace

// init gives each slot a new temporary folder, a new fixture version and a new platform; the
// window is a local unique_ptr in each test, so there is no cleanup slot.
class VersionsControllerTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so init can replace it per test; replacing it destroys the previous
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VersionFixture> m_version;
    ScriptedPlatform m_platform;

    QString configPath() const { return m_dir->path() + u8("/Korvane传奇编辑器/config.dat"); }
    QString materialPath() const { return m_dir->path() + u8("/素材"); }

    std::unique_ptr<MainWindow> start()
    {
        // The data folder must exist before the config is written. The config is GBK-encoded with
        // CRLF line ends and holds the fixture's root as version path, GEE as engine and
        // materialPath() as the temporary material path.
        QDir().mkpath(m_dir->path() + u8("/Korvane传奇编辑器"));
        writeBytes(configPath(), gbk::encode(u8("[配置文件]\r\n版本路径=") + m_version->root()
                                             + u8("\r\n所属引擎=GEE\r\n临时素材路径=") + materialPath()));
        auto window = std::make_unique<MainWindow>(m_platform, m_dir->path());
        // Waits for the version tree build to finish before the test reads the tree.
        settle(*window);
        return window;
    }

    static VersionsController* controller(MainWindow& w) { return w.features().versions; }

    // QVERIFY inside a void helper only returns from the helper; the failure is recorded but the
    // calling test goes on.
    static void settle(MainWindow& w)
    {
        VersionsController* c = controller(w);
        QVERIFY(c && c->versionTree());
        // Spins the event loop for up to 20 s until the tree is no longer busy.
        QTRY_VERIFY_WITH_TIMEOUT(!c->versionTree()->busy(), 20000);
    }

    // Scans column 0 under parent for an exact display-text match; returns an invalid index when
    // nothing matches or when parent is invalid, whose model() is null.
    static QModelIndex child(const QModelIndex& parent, const QString& name)
    {
        const QAbstractItemModel* model = parent.model();
        for (int i = 0; model && i < model->rowCount(parent); ++i) {
            if (model->index(i, 0, parent).data().toString() == name)
                return model->index(i, 0, parent);
        }
        return QModelIndex();
    }

    static QModelIndex versionRoot(MainWindow& w)
    {
        // Row 0 at the top level of the view's model is the version root, the only top-level row
        // as startUpBuildsTheVersionTree checks.
        return named<QTreeView>(w, "树_版本目录")->model()->index(0, 0);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_version = std::make_unique<VersionFixture>();
        // Replaces the previous test's queued answers and recorded calls with a freshly
        // constructed platform.
        m_platform = ScriptedPlatform();
    }

    void startUpBuildsTheVersionTree()
    {
        auto w = start();
        auto* tree = named<QTreeView>(*w, "树_版本目录");
        QCOMPARE(tree->model(), controller(*w)->versionTree()->model());
        QCOMPARE(tree->model()->rowCount(), 1);
        const QModelIndex root = versionRoot(*w);
        QCOMPARE(root.data().toString(), m_version->root());
        QVERIFY(child(root, u8("Mir200")).isValid());
        QVERIFY(tree->isExpanded(root));
        // One remembered path at start, the configured root.
        QCOMPARE(named<QComboBox>(*w, "编辑_版本路径")->count(), 1);
        QCOMPARE(named<QTreeWidget>(*w, "树_常用操作")->topLevelItemCount(), 3);
    }

    void browseAppliesTheChosenFolder()
    {
        auto w = start();
        auto* combo = named<QComboBox>(*w, "编辑_版本路径");
        const QString other = m_version->path(u8("Mir200"));
        // An empty answer stands for a cancelled folder dialog; the version path must stay the
        // configured root.
        m_platform.fileAnswers.enqueue(QString());  // cancelled: nothing changes
        named<QPushButton>(*w, "浏览")->click();
        QCOMPARE(w->state().versionPath, m_version->root());

        m_platform.fileAnswers.enqueue(other);
        named<QPushButton>(*w, "浏览")->click();
        // Applying a folder rebuilds the tree, so the test waits before reading it.
        settle(*w);
        QCOMPARE(m_platform.calls.last().kind, u8("folder"));
        QCOMPARE(m_platform.calls.last().text, u8("选择版本文件夹"));
        QCOMPARE(w->state().versionPath, other);
        QCOMPARE(ProfileFile(configPath()).read(u8("配置文件"), u8("版本路径")), other);
        QCOMPARE(versionRoot(*w).data().toString(), other);
        // The box now keeps two entries, the old root and the chosen folder, with the chosen one
        // current.
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), other);
    }

    // What the box shows is what the tools use: Enter applies a typed path as 浏览 does,
    // leaving the box without it shows the current path again.
    void typedPathAppliesOnEnterAndLeavingTheBoxPutsTheCurrentOneBack()
    {
        auto w = start();
        w->show();
        // Enter and focus-out handling need real keyboard focus, so the window is made active and
        // the test waits for it.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* combo = named<QComboBox>(*w, "编辑_版本路径");
        QLineEdit* edit = combo->lineEdit();
        const QString other = m_version->path(u8("Mir200"));
        QString typed = other;
        typed.replace(u8("Mir200"), u8("MIR200")); // letter case as a Windows user types it

        edit->setFocus();
        combo->setEditText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        settle(*w);
        // The stored path carries the folder's own case, Mir200, not the typed MIR200.
        QCOMPARE(w->state().versionPath, other);
        QCOMPARE(versionRoot(*w).data().toString(), other);
        QCOMPARE(ProfileFile(configPath()).read(u8("配置文件"), u8("版本路径")), other);
        QCOMPARE(combo->currentText(), other);
        QVERIFY(m_platform.messages().isEmpty());

        const QString missing = m_version->root() + u8("/没有这个目录");
        edit->setFocus();
        combo->setEditText(missing);
        QTest::keyClick(edit, Qt::Key_Return);
        // A missing folder gives exactly one message and changes nothing: state and box both keep
        // the previous path.
        QCOMPARE(m_platform.messageTexts(), QStringList{VersionTree::missingRootText(missing)});
        QCOMPARE(w->state().versionPath, other);
        QCOMPARE(combo->currentText(), other);

        edit->setFocus();
        combo->setEditText(m_version->root());
        // Moving focus to the editor takes it out of the box; QTRY_COMPARE waits for the box to
        // show the current path again, and the root typed there is never applied.
        w->editor()->setFocus();
        QTRY_COMPARE(combo->currentText(), other);
        QCOMPARE(w->state().versionPath, other);
        QCOMPARE(versionRoot(*w).data().toString(), other);
    }

    void materialButtonsChangeThePathForTheRunOnly()
    {
        auto w = start();
        const QString chosen = m_dir->path() + u8("/别的素材");
        m_platform.fileAnswers.enqueue(chosen);
        named<QPushButton>(*w, "更改路径")->click();
        // The material button uses the same folder-dialog title as 浏览.
        QCOMPARE(m_platform.calls.last().text, u8("选择版本文件夹"));
        QCOMPARE(named<QComboBox>(*w, "组合_素材目录")->currentText(), chosen);
        QCOMPARE(w->state().materialPath, chosen);
        // The config still holds the material path written by start(), so the change lasts only
        // for this run.
        QCOMPARE(ProfileFile(configPath()).read(u8("配置文件"), u8("临时素材路径")), materialPath());

        m_platform.clear();
        // The chosen material folder does not exist, so opening it asks to create it; No declines.
        m_platform.answers.enqueue(Platform::Answer::No);
        named<QPushButton>(*w, "打开素材路径")->click();
        QCOMPARE(m_platform.messageTexts(), QStringList{chosen + u8("不存在，是否创建")});
        m_platform.clear();
        named<QPushButton>(*w, "打开版本路径")->click();
        QCOMPARE(openedPaths(m_platform), QStringList{m_version->root()});
    }

    void shortcutsReachTheRealFoldersOfAWindowsVersion()
    {
        auto w = start();
        auto* common = named<QTreeWidget>(*w, "树_常用操作");
        CommonTree* tree = controller(*w)->commonTree();
        m_platform.clear();
        // The fixture's folder is spelt mud2, yet the shortcut reaches it; no message is shown.
        emit common->itemDoubleClicked(tree->itemAt(13), 0);  // "DB(数据库目录)": \Mud2\DB
        QCOMPARE(openedPaths(m_platform), QStringList{m_version->path(u8("mud2/DB"))});
        QVERIFY(m_platform.messages().isEmpty());

        emit common->itemDoubleClicked(tree->itemAt(1), 0);  // QManage opens in a tab
        QCOMPARE(w->workspace()->currentTitle(), u8("QManage.txt"));

        // A missing script is offered for creation inside the real robot_def, not a new Robot_def.
        const QString robot = m_version->path(u8("Mir200/Envir/robot_def/RobotManage.txt"));
        m_platform.clear();
        // Yes accepts the creation prompt; the file is then created in the existing robot_def
        // folder and opened in a tab.
        m_platform.answers.enqueue(Platform::Answer::Yes);
        emit common->itemDoubleClicked(tree->itemAt(7), 0);
        QCOMPARE(m_platform.messageTexts(), QStringList{robot + u8("不存在，是否创建")});
        QVERIFY(QFileInfo(robot).isFile());
        QCOMPARE(w->workspace()->currentTitle(), u8("RobotManage.txt"));
        QVERIFY(!QFileInfo::exists(m_version->path(u8("Mir200/Envir/Robot_def"))));

        // Items 14 and 15 follow the engine box.
        m_platform.clear();
        // The config from start() names GEE, so item 14 asks about the GEE manual; No declines the
        // remote load.
        m_platform.answers.enqueue(Platform::Answer::No);
        emit common->itemDoubleClicked(tree->itemAt(14), 0);
        QCOMPARE(m_platform.messageTexts(), QStringList{u8("GEE说明书.chm不存在，是否远程加载")});
    }

    void versionTreeOpensFilesAndRemembersTheRightClickedPath()
    {
        auto w = start();
        auto* view = named<QTreeView>(*w, "树_版本目录");
        VersionTree* tree = controller(*w)->versionTree();
        const QModelIndex config = child(versionRoot(*w), u8("Config.ini"));
        QVERIFY(config.isValid());
        emit view->doubleClicked(config);
        QCOMPARE(w->workspace()->currentTitle(), u8("Config.ini"));
        // Called directly with an empty point; the remembered path joins the root and the file
        // name with a backslash.
        tree->contextRequested(config, QPoint());
        QCOMPARE(tree->ContextItemPath(), m_version->root() + u8("\\Config.ini"));
        QVERIFY(w->versionTreePopup()->isVisible());
        // Closes the popup so it does not outlive the test.
        w->versionTreePopup()->close();
    }

    void webServerWritesItsIniEvenWhenTheFetchIsDeclined()
    {
        auto w = start();
        m_platform.clear();
        // Two No answers are queued, one for creating the 网站 folder and one for fetching the
        // server program; the ini's RootDir is still the version's 网站 path.
        m_platform.answers.enqueue(Platform::Answer::No);
        m_platform.answers.enqueue(Platform::Answer::No);
        w->action(ActionId::WebServer)->trigger();
        const QString web = m_version->path(u8("网站"));
        QCOMPARE(m_platform.messageTexts(),
                 (QStringList{m_version->root() + u8("/网站不存在，是否创建"),
                              u8("简易网站服务器.exe不存在，是否远程加载")}));
        QCOMPARE(ProfileFile(materialPath() + u8("/EasyWebSvr.ini")).read(u8("WebServer"), u8("RootDir")), web);

        m_platform.clear();
        m_platform.answers.enqueue(Platform::Answer::No);
        // Each action prompts once, so one answer is queued before each trigger.
        w->action(ActionId::FtpServer)->trigger();
        m_platform.answers.enqueue(Platform::Answer::No);
        w->action(ActionId::FtpDownload)->trigger();
        QCOMPARE(m_platform.messageTexts(), (QStringList{u8("简易FTP服务器.exe不存在，是否远程加载"),
                                                        u8("简单FTP工具下载.exe不存在，是否远程加载")}));
    }

    void callCodeOpensTheContentListOnlyWithAChoice()
    {
        auto w = start();
        auto* combo = named<QComboBox>(*w, "组合框1");
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        // Two entries but no selection (index -1), so the first click opens no content list.
        QCOMPARE(combo->currentIndex(), -1);
        named<QPushButton>(*w, "调用代码")->click();
        QVERIFY(!w->findChild<ContentListWindow*>());

        combo->setCurrentIndex(1);
        named<QPushButton>(*w, "调用代码")->click();
        auto* list = w->findChild<ContentListWindow*>();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->windowTitle(), u8("内容列表"));
        auto* entries = list->findChild<QListWidget*>(u8("内容列表"));
        QCOMPARE(entries->count(), 1);
        // The list widget fills the whole window.
        QCOMPARE(entries->geometry(), list->rect());
        m_platform.clear();
        m_platform.answers.enqueue(Platform::Answer::No);
        // Double-clicking the single entry asks to fetch the named file remotely; No declines.
        emit entries->itemDoubleClicked(entries->item(0));
        QCOMPARE(m_platform.messageTexts(), QStringList{u8("GOM_开区配置项_170复古.TXT不存在，是否远程加载")});
        list->close();
    }
};

QTEST_MAIN(VersionsControllerTest)
#include "versionscontroller_guitest.moc"
