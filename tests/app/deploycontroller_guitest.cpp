// "部署空服务端", "打开引擎", "更新引擎", "调用素材" and the page "复制游戏配置" in the real main
// window, driven through objectNames and the scripted Platform.
#include "app/actionids.h"
#include "app/deploycontroller.h"
#include "app/mainwindow.h"
#include "common/gbk.h"
#include "common/profilefile.h"
#include "common/u8.h"
#include "remote/helpertools.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"
#include "versions/configcopypage.h"
#include "versions/ziptestarchive.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

class DeployControllerTest : public QObject {
    Q_OBJECT

private:
    // Recreated by init before each test, so every test starts from an empty directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Reassigned in init, so queued answers and recorded calls never carry over between tests.
    ScriptedPlatform m_platform;

    QString path(const QString& relative) const { return m_dir->path() + QLatin1Char('/') + relative; }
    QString version() const { return path(u8("版本")); }
    // The main window is started on m_dir, and the deploy test reads 版本路径 back from this file.
    QString configPath() const { return path(u8("Korvane传奇编辑器/config.dat")); }

    // Builds the editor folder, a version with mir200/envir and a material folder. It then writes
    // a GBK config naming the version, the engine and the material path, and starts a main window
    // from m_dir. The engine name picks the package file name, e.g. "HGE" gives "HGE_引擎包.zip" in
    // 素材.
    std::unique_ptr<MainWindow> start(const char* engine = "HGE")
    {
        QDir().mkpath(path(u8("Korvane传奇编辑器")));
        QDir().mkpath(version() + u8("/mir200/envir"));
        QDir().mkpath(path(u8("素材")));
        writeBytes(configPath(), gbk::encode(u8("[配置文件]\r\n版本路径=") + version() + u8("\r\n所属引擎=")
                                             + u8(engine) + u8("\r\n临时素材路径=") + path(u8("素材"))));
        return std::make_unique<MainWindow>(m_platform, m_dir->path());
    }

    static DeployController* controller(MainWindow& w)
    {
        // Looked up by objectName. A null result would make the callers crash rather than fail.
        return w.findChild<DeployController*>(QStringLiteral("deployController"));
    }

    // Triggers `act` and waits for the extraction it starts.
    static void runExtraction(MainWindow& w, const std::function<void()>& act)
    {
        // The spy exists before `act` runs, so an emission during the trigger itself is recorded
        // too.
        QSignalSpy finished(controller(w), &DeployController::extractionFinished);
        act();
        // Extraction of the real package can take long, hence the 60-second limit.
        QVERIFY(finished.wait(60000));
    }

private slots:
    // QtTest calls init before every test function.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_platform = ScriptedPlatform();
    }

    void controlsSitOnTheirPages()
    {
        auto w = start();
        QCOMPARE(named<QPushButton>(*w, "浏览4")->text(), u8("打开引擎"));
        QCOMPARE(named<QPushButton>(*w, "浏览2")->text(), u8("更新引擎"));
        QCOMPARE(named<QPushButton>(*w, "浏览5")->text(), u8("调用素材"));
        QWidget* system = w->bottomPage(u8("系统配置"));
        // isAncestorOf checks the progress bar sits inside the 系统配置 page, not merely that it
        // exists.
        QVERIFY(system->isAncestorOf(named<QProgressBar>(*w, "进度条1")));
        QWidget* copyPage = w->bottomPage(u8("复制游戏配置"));
        QCOMPARE(named<QWidget>(*copyPage, "标签9")->property("text").toString(), u8("读取端路径"));
        QVERIFY(named<QLineEdit>(*copyPage, "编辑框2"));
        QCOMPARE(named<QPushButton>(*copyPage, "浏览8")->text(), u8("浏览"));
        QCOMPARE(named<QPushButton>(*copyPage, "按钮11")->text(), u8("复制此端配置到主端"));
    }

    void deployMakesTheServerTheCurrentVersion()
    {
        auto w = start();
        const QString chosen = path(u8("新区"));
        // The queued answer is what the folder dialog returns. The version then becomes chosen +
        // "/MirServer", not the chosen folder itself.
        m_platform.fileAnswers.enqueue(chosen);
        runExtraction(*w, [&] { w->action(ActionId::DeployEmpty)->trigger(); });
        const QString server = chosen + u8("/MirServer");
        QCOMPARE(m_platform.calls.first().kind, u8("folder"));
        QCOMPARE(m_platform.calls.first().text, u8("选择要部署的路径"));
        QCOMPARE(w->state().versionPath, server);
        QCOMPARE(ProfileFile(configPath()).read(u8("配置文件"), u8("版本路径")), server);
        QCOMPARE(named<QComboBox>(*w, "编辑_版本路径")->currentText(), server);
        // The last platform call opens the new server folder, after the config and the combo box
        // were updated.
        QCOMPARE(m_platform.calls.last().kind, u8("openPath"));
        QCOMPARE(m_platform.calls.last().text, server);
        QVERIFY(m_platform.messageTexts().isEmpty());
        QCOMPARE(named<QProgressBar>(*w, "进度条1")->value(), 100);
        // The size of Mir200/Map/3.MAP shows the archive was fully unpacked. The archive itself
        // does not remain beside MirServer.
        QVERIFY(QFileInfo(server + u8("/Mir200/Map/3.MAP")).size() == 9600052);
        QVERIFY(!QFileInfo::exists(chosen + u8("/MirServer.zip")));
    }

    void cancelledDeploymentChangesNothing()
    {
        auto w = start();
        // An empty answer stands for a cancelled folder dialog.
        m_platform.fileAnswers.enqueue(QString());
        w->action(ActionId::DeployEmpty)->trigger();
        // Nothing starts extracting, and no message is shown on cancel.
        QVERIFY(!controller(*w)->extracting());
        QCOMPARE(w->state().versionPath, version());
        QVERIFY(m_platform.messageTexts().isEmpty());
    }

    // A folder that already holds a server (its "MirServer" spelt in any case) is refused by
    // name before anything is written, and does not become the version.
    void existingServerIsRefusedAndNotApplied()
    {
        auto w = start();
        const QString chosen = path(u8("老区"));
        // Lower-case "mirserver" checks that the existing-server check ignores case.
        writeFileIn(chosen + u8("/mirserver/Mir200/Envir/MonGen.txt"), "the server's own");
        m_platform.fileAnswers.enqueue(chosen);
        w->action(ActionId::DeployEmpty)->trigger();
        QVERIFY(!controller(*w)->extracting());
        QCOMPARE(w->state().versionPath, version());
        // The message names the folder as it is spelt on disk, "/mirserver".
        QCOMPARE(m_platform.messageTexts(),
                 QStringList{u8("空服务端部署失败：") + chosen
                             + u8("/mirserver 已存在且不是空文件夹，为免覆盖已有的服务端，未部署。请选择别的路径，或先移走该文件夹")});
        QCOMPARE(readBytes(chosen + u8("/mirserver/Mir200/Envir/MonGen.txt")), QByteArray("the server's own"));
        // A count of 4 fits exactly mirserver, Mir200, Envir and MonGen.txt, so nothing was added
        // next to them.
        QCOMPARE(treeOf(chosen).size(), 4);
        // The action stays usable so another path can be picked.
        QVERIFY(w->action(ActionId::DeployEmpty)->isEnabled());
    }

    void missingEnginePackageIsOfferedForFetching()
    {
        auto w = start("HGE");
        named<QPushButton>(*w, "浏览2")->click();
        // No package exists in 素材, so 更新引擎 asks to fetch HGE_引擎包.zip instead of unpacking.
        QCOMPARE(m_platform.messageTexts(), QStringList{helpertexts::askFetch(u8("HGE_引擎包.zip"))});
        // Cleared so the next comparison sees only what 打开引擎 raised.
        m_platform.clear();
        named<QPushButton>(*w, "浏览4")->click();
        QCOMPARE(m_platform.messageTexts(), QStringList{helpertexts::askFetch(u8("HGE_引擎包.zip"))});
    }

    // The package's "Mir200/Envir" lands in the version's "mir200/envir"; its hostile entry is
    // refused, named afterwards, and nothing is written outside the version.
    void updateEngineUnpacksIntoTheVersionAndReportsRefusals()
    {
        auto w = start("GOM");
        // Two entries: a normal one, and "../outside.txt", which would resolve next to 版本, i.e. to
        // path("outside.txt").
        QVERIFY(writeTestZip(path(u8("素材/GOM_引擎包.zip")),
                             {{"Mir200/Envir/M2Server.txt", "engine"}, {"../outside.txt", "x"}}));
        runExtraction(*w, [&] { named<QPushButton>(*w, "浏览2")->click(); });
        // The package spells Mir200/Envir, but the file lands in the version's existing lower-case
        // mir200/envir.
        QCOMPARE(readBytes(version() + u8("/mir200/envir/M2Server.txt")), QByteArray("engine"));
        QVERIFY(!QFileInfo::exists(path(u8("outside.txt"))));
        const QStringList texts = m_platform.messageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(u8("../outside.txt")), qPrintable(texts.first()));
        // The button is usable again once the extraction has finished.
        QVERIFY(named<QPushButton>(*w, "浏览2")->isEnabled());
    }

    void signInOpensModal()
    {
        auto w = start();
        bool modal = false;
        // Armed before the click, because click() returns only after the dialog it opens is
        // closed. The timer fires inside the dialog's own event loop, records that a modal widget
        // is active and closes it.
        QTimer::singleShot(200, [&modal] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                modal = true;
                dialog->close();
            }
        });
        named<QPushButton>(*w, "浏览5")->click();
        QVERIFY(modal);
    }

    void configCopyFillsTheStatusBar()
    {
        auto w = start();
        QWidget* page = w->bottomPage(u8("复制游戏配置"));
        const QString source = path(u8("别的服"));
        writeFileIn(source + u8("/Mir200/Envir/MapInfo.txt"), "maps");

        named<QPushButton>(*page, "按钮11")->click();
        // Copying with an empty 读取端路径 only shows a message.
        QCOMPARE(m_platform.messageTexts(), QStringList{u8("请先选择读取端路径")});

        m_platform.fileAnswers.enqueue(source);
        named<QPushButton>(*page, "浏览8")->click();
        // The browse button opens a folder dialog with this title, and its answer fills 编辑框2.
        QCOMPARE(m_platform.calls.last().text, u8("选择要复制的配置"));
        QCOMPARE(named<QLineEdit>(*page, "编辑框2")->text(), source);

        // The master server's files are replaced only after the person saw what and said Yes.
        writeFileIn(source + u8("/Mir200/Envir/MonGen.txt"), "gen");
        // The master's lower-case mongen.txt still counts as the file MonGen.txt overwrites, so
        // the prompt lists one overwrite and one new file.
        writeFileIn(version() + u8("/mir200/envir/mongen.txt"), "master's own");
        auto* copyPage = w->findChild<ConfigCopyPage*>();
        m_platform.clear();
        // Answering No must leave both master files as they were and start no copy.
        m_platform.setAnswers({ScriptedPlatform::Answer::No});
        named<QPushButton>(*page, "按钮11")->click();
        QCOMPARE(m_platform.messages().size(), 1);
        QCOMPARE(m_platform.messages().first().buttons, Platform::Buttons::YesNo);
        QCOMPARE(m_platform.messageTexts().first(),
                 u8("将把读取端的配置复制到主端：覆盖 1 个文件，新增 1 个文件。\n覆盖：\\Mir200\\Envir\\Mongen.txt\n"
                    "新增：\\Mir200\\Envir\\MapInfo.txt\n是否继续？"));
        QVERIFY(!copyPage->copying());
        QVERIFY(!QFileInfo::exists(version() + u8("/mir200/envir/MapInfo.txt")));
        QCOMPARE(readBytes(version() + u8("/mir200/envir/mongen.txt")), QByteArray("master's own"));

        // The spy is created before the Yes click so the finish signal is not missed.
        QSignalSpy finished(copyPage, &ConfigCopyPage::copyFinished);
        m_platform.setAnswers({ScriptedPlatform::Answer::Yes});
        named<QPushButton>(*page, "按钮11")->click();
        QVERIFY(finished.wait(30000));
        QCOMPARE(readBytes(version() + u8("/mir200/envir/MapInfo.txt")), QByteArray("maps"));
        QCOMPARE(readBytes(version() + u8("/mir200/envir/mongen.txt")), QByteArray("gen"));
        // The status text reports 2 copied items and 20 items the source lacks, listing \Mud2\DB
        // first.
        QVERIFY(w->statusBar()->currentMessage().startsWith(u8("已复制 2 项配置到主端，读取端缺少 20 项：\\Mud2\\DB、")));
    }
};

QTEST_MAIN(DeployControllerTest)
#include "deploycontroller_guitest.moc"
