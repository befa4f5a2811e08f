// The workbench's command line: what it asks for, the files it opens once the window is up, and
// help and version answered without a display.
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "common/gbk.h"
#include "common/u8.h"
#include "editor/documentworkspace.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void parsesFilesAndOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("files");
        const QString cwd = QDir::currentPath();
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::Run) << QStringList{};
        QTest::newRow("relative and absolute, in order")
            << QStringList{u8("脚本/a.txt"), u8("/tmp/../tmp/b.txt")} << int(A::Run)
            << QStringList{cwd + u8("/脚本/a.txt"), u8("/tmp/b.txt")};
        QTest::newRow("help wins wherever it is") << QStringList{u8("a.txt"), u8("--help")} << int(A::Help)
                                                  << QStringList{};
        QTest::newRow("short help") << QStringList{u8("-h")} << int(A::Help) << QStringList{};
        QTest::newRow("version") << QStringList{u8("--version")} << int(A::Version) << QStringList{};
        QTest::newRow("unknown option") << QStringList{u8("--geometry")} << int(A::Error) << QStringList{};
        QTest::newRow("after -- everything is a file")
            << QStringList{u8("--"), u8("--help"), u8("-x")} << int(A::Run)
            << QStringList{cwd + u8("/--help"), cwd + u8("/-x")};
        QTest::newRow("a window of its own") << QStringList{u8("--new-window"), u8("a.txt")} << int(A::Run)
                                             << QStringList{cwd + u8("/a.txt")};
        QTest::newRow("a lone dash is a file") << QStringList{u8("-")} << int(A::Run)
                                               << QStringList{cwd + u8("/-")};
    }
    void parsesFilesAndOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QStringList, files);
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.files, files);
        QCOMPARE(line.error.isEmpty(), line.action != CommandLine::Action::Error);
        QCOMPARE(line.newWindow, arguments.contains(u8("--new-window")));
    }

    // Each file that is there gets a tab, read as GBK, the spare untitled tab giving way; one
    // that is not there gets no tab and is named in the status bar with native separators.
    void opensEachFileAndNamesTheMissingOnes()
    {
        QTemporaryDir dir;
        ScriptedPlatform platform;
        const QString first = dir.filePath(u8("甲.txt"));
        const QString second = dir.filePath(u8("乙.txt"));
        writeBytes(first, gbk::encode(u8("第一\r\n")));
        writeBytes(second, gbk::encode(u8("第二\r\n")));
        const QString missing = dir.filePath(u8("没有.txt"));
        // As the workbench starts: the files open once the window has painted and finished
        // its start-up.
        AppServices services(platform, dir.path());
        MainWindow window(services, MainWindow::FinishStart::AfterFirstPaint);
        QSignalSpy started(&window, &MainWindow::startedUp);
        openCommandLineFilesWhenStarted(window, {first, missing, second, dir.path()});
        const qsizetype messagesBefore = platform.messages().size();
        window.show();
        QVERIFY(started.wait(5000));
        QTRY_COMPARE(window.workspace()->count(), 2);
        // What the start-up left for the event loop has run too.
        QTest::qWait(100);

        DocumentWorkspace* workspace = window.workspace();
        QCOMPARE(workspace->document(1).title, u8("甲.txt"));
        QCOMPARE(workspace->document(2).title, u8("乙.txt"));
        QCOMPARE(workspace->currentNumber(), 2);
        const QString message = window.statusBar()->currentMessage();
        QVERIFY2(message.contains(QDir::toNativeSeparators(missing)), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(dir.path())), qPrintable(message));
        QVERIFY(!message.contains(u8("甲.txt")));
        // The note is not drawn over the status bar's fixed pane.
        const QList<QLabel*> panes = window.statusBar()->findChildren<QLabel*>(QStringLiteral("statusPane"));
        QCOMPARE(panes.size(), 1);
        QVERIFY(!panes.first()->isVisible());
        QCOMPARE(platform.messages().size(), messagesBefore);
    }

    // A second start with two files hands them to the running window and leaves; the window
    // opens both and comes forward.
    void aSecondStartHandsItsFilesToTheRunningWindow()
    {
        QTemporaryDir runtime; // the user's runtime folder, private as a session's is
        QTemporaryDir dir;
        const QString first = dir.filePath(u8("甲.txt"));
        const QString second = dir.filePath(u8("乙 二.txt"));
        writeBytes(first, gbk::encode(u8("第一\r\n")));
        writeBytes(second, gbk::encode(u8("第二\r\n")));

        ScriptedPlatform platform;
        AppServices services(platform, dir.path());
        MainWindow window(services, MainWindow::FinishStart::AfterFirstPaint);
        QSignalSpy started(&window, &MainWindow::startedUp);
        window.show();
        QVERIFY(started.wait(5000));
        SingleInstance instance(QDir(runtime.path()).filePath(QStringLiteral("korvane-window")));
        QVERIFY(instance.listen());
        QObject::connect(&instance, &SingleInstance::filesReceived, &window,
                         [&window](const QStringList& files) { openHandedOverFiles(window, files); });

        const QString program = QFileInfo(QStringLiteral(KORVANE_CLI)).dir().filePath(u8("korvane"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KORVANE_RUN_DIR"), dir.filePath(QStringLiteral("second")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, {u8("甲.txt"), second});
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 20000);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QTRY_COMPARE(window.workspace()->count(), 2);
        QCOMPARE(window.workspace()->document(1).title, u8("甲.txt"));
        QCOMPARE(window.workspace()->document(2).title, u8("乙 二.txt"));
        QVERIFY(window.statusBar()->currentMessage().contains(u8("2 个文件")));
        // The second start made no data folder of its own: it never got that far.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("second"))));
    }

    // Help and version need no display: the program answers before it makes the application.
    void helpAndVersionWorkWithoutADisplay()
    {
        const QString program = QFileInfo(QStringLiteral(KORVANE_CLI)).dir().filePath(u8("korvane"));
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const struct {
            QStringList arguments;
            int status;
            QString out;
        } cases[] = {
            {{u8("--help")}, 0, u8("usage: korvane [--new-window] [FILE...]")},
            {{u8("--version")}, 0, u8("korvane ")},
            {{u8("--nosuch")}, 2, QString()},
        };
        for (const auto& c : cases) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(program, c.arguments);
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), c.status);
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            QVERIFY2(out.startsWith(c.out), qPrintable(out));
            if (c.status != 0)
                QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(u8("--nosuch")));
        }
    }
};

QTEST_MAIN(CommandLineTest)
#include "commandline_guitest.moc"
