// The main window's start-up, settings, close question, drops and pane layout, driven
// through objectNames and the scripted Platform.
#include "app/actionids.h"
#include "app/calculator.h"
#include "app/config.h"
#include "app/filedroptarget.h"
#include "app/mainwindow.h"
#include "app/splitterbar.h"
#include "app/toolbar.h"
#include "app/versionscontroller.h"
#include "common/gbk.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>
#include <memory>

// Each test gets an empty temporary data directory and a fresh ScriptedPlatform. The platform
// records each call the window makes and answers with what the test has queued in answers and
// fileAnswers.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPlatform m_platform;

    // The window keeps its GBK-encoded settings file in this location below the data directory.
    QString configPath() const { return m_dir->path() + u8("/Korvane传奇编辑器/config.dat"); }
    std::unique_ptr<MainWindow> start()
    {
        return std::make_unique<MainWindow>(m_platform, m_dir->path());
    }
    void dropOn(QWidget* target, const QList<QUrl>& urls, bool* accepted);

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Reassigning the platform drops the calls and queued answers of the previous test, so
        // that counts such as messages().size() start from zero.
        m_platform = ScriptedPlatform();
    }

    void firstRunCreatesConfigAndShowsDefaults()
    {
        auto window = start();
        QCOMPARE(readBytes(configPath()),
                 gbk::encode(u8("[配置文件]\r\n版本路径=D:\\Mirserver\r\n所属引擎=GOM")));
        // The ReadUser and WriteUser bits depend on which user runs the test, so they are masked
        // out. What remains shows that the owner may read and write and that no one else has any
        // access.
        QCOMPARE(QFile::permissions(configPath()) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        QCOMPARE(named<QComboBox>(*window, "编辑_版本路径")->currentText(), u8("D:\\Mirserver"));
        QCOMPARE(named<QComboBox>(*window, "组合_版本引擎")->currentText(), u8("GOM"));
        const QString material =
            QDir::toNativeSeparators(m_dir->path() + u8("/Korvane传奇编辑器/素材目录"));
        QCOMPARE(named<QComboBox>(*window, "组合_素材目录")->currentText(), material);
        // The chosen-folder box shows the version path followed by \登录器配置器 until a value has been
        // stored.
        QCOMPARE(named<QLineEdit>(*window, "编辑框_自选路径")->text(), u8("D:\\Mirserver\\登录器配置器"));
        QCOMPARE(window->state().versionPath, u8("D:\\Mirserver"));
        QCOMPARE(window->state().engineKind, u8("GOM"));
        QCOMPARE(window->state().materialPath, material);

        // Showing the settings wrote nothing back: the file is still the three lines.
        QCOMPARE(readBytes(configPath()),
                 gbk::encode(u8("[配置文件]\r\n版本路径=D:\\Mirserver\r\n所属引擎=GOM")));

        QStatusBar* status = named<QStatusBar>(*window, "状态条1");
        QList<QLabel*> panes = status->findChildren<QLabel*>();
        // The caret's line and column sit at the right end, apart from the window's own pane.
        panes.removeIf([](QLabel* pane) { return pane->objectName() == u8("光标位置"); });
        QCOMPARE(panes.size(), 1);
        QCOMPARE(panes.first()->width(), 500);
        QVERIFY(panes.first()->text().contains(RemoteSettings::load(window->state().dataDirectory).websiteUrl));
        QCOMPARE(window->size(), QSize(923, 614));
    }

    // The run's own window paints first and finishes its start-up right after: before the
    // first paint the panes and settings are there but no feature, picture or document; after
    // it, everything the immediate start-up gives.
    void startUpFinishesAfterTheFirstPaint()
    {
        AppServices services(m_platform, m_dir->path());
        // In AfterFirstPaint mode, the constructor builds only the panes and settings. The
        // features, icons and views wait for the first paint, which is when startedUp is emitted.
        MainWindow window(services, MainWindow::FinishStart::AfterFirstPaint);
        QSignalSpy started(&window, &MainWindow::startedUp);
        QCOMPARE(named<QComboBox>(window, "编辑_版本路径")->currentText(), u8("D:\\Mirserver"));
        QVERIFY(window.features().versions == nullptr);
        QVERIFY(window.action(ActionId::New)->icon().isNull());
        // Meanwhile the toolbar's buttons hold blank pictures: they show no text and keep the
        // size they have once the pictures come.
        QList<QPair<QToolButton*, QSize>> buttons;
        // The test records each non-separator button's sizeHint while the pictures are still
        // blank, so it can show later that the real icons leave the sizes unchanged.
        for (QToolButton* button : window.toolBar1()->findChildren<QToolButton*>())
            if (button->defaultAction() && !button->defaultAction()->isSeparator())
                buttons.append({button, button->sizeHint()});
        QCOMPARE(buttons.size(), 19);
        // Nor what the first paint does not show: the editor, the documents and the views of
        // the hidden left pages come after it.
        QVERIFY(window.workspace() == nullptr);
        QVERIFY(window.editor() == nullptr);
        QVERIFY(window.versionTree() == nullptr);
        QVERIFY(window.wordList() == nullptr);

        window.show();
        // show() leads to the first paint, and that paint finishes the start-up. The 5-second wait
        // only limits how long the test waits for startedUp.
        QVERIFY(started.wait(5000));
        QCOMPARE(started.count(), 1);
        QVERIFY(window.features().versions != nullptr);
        for (QAction* button : window.toolBar1()->actions())
            QVERIFY2(button->isSeparator() || !button->icon().isNull(), qPrintable(button->text()));
        for (const auto& [button, before] : buttons)
            QCOMPARE(button->sizeHint(), before);
        QCOMPARE(window.workspace()->count(), 1);
        // Documents are numbered from 1, and the finished start-up leaves one untitled document.
        QVERIFY(window.workspace()->document(1).untitled);
        // Painting again starts nothing a second time.
        window.repaint();
        QTest::qWait(50);
        QCOMPARE(started.count(), 1);
    }

    // The views made after the first paint take the place in the keyboard's focus order that
    // they have when the window makes them with their pages: each after the control before it
    // on its page, the editor after the document tabs, all before the bottom pane.
    void viewsMadeAfterTheFirstPaintKeepTheirFocusOrder()
    {
        AppServices services(m_platform, m_dir->path());
        MainWindow window(services, MainWindow::FinishStart::AfterFirstPaint);
        QSignalSpy started(&window, &MainWindow::startedUp);
        window.show();
        QVERIFY(started.wait(5000));

        // The list holds each view made after the first paint, together with the widgets on either
        // side of it, in the order the focus chain should reach them.
        const QList<QWidget*> expected = {
            window.leftPane()->findChild<QTabBar*>(), window.commonTree(), window.versionTree(),
            window.wordSearchBox(), window.wordList(),
            named<QTabWidget>(window, "文件选择夹")->findChild<QTabBar*>(), window.editor(),
            window.bottomPane()->findChild<QTabBar*>(), window.versionPathBox()};
        QList<QWidget*> seen;
        QWidget* at = &window;
        // The loop walks the focus chain from the window until it comes round to the window again.
        // It records each expected widget the first time it appears, so seen holds their order in
        // the chain.
        do {
            if (expected.contains(at) && !seen.contains(at))
                seen.append(at);
            at = at->nextInFocusChain();
        } while (at != &window);
        QCOMPARE(seen, expected);
    }

    void missingVersionPathLeavesItEmpty()
    {
        QVERIFY(QDir(m_dir->path()).mkpath(u8("Korvane传奇编辑器")));
        // This settings file has no 版本路径 line, and it names the material folder through 临时素材路径.
        const QByteArray file = gbk::encode(u8("[配置文件]\r\n所属引擎=HGE\r\n临时素材路径=/srv/素材\r\n"));
        writeBytes(configPath(), file);
        auto window = start();
        QCOMPARE(window->state().versionPath, QString());
        QCOMPARE(named<QComboBox>(*window, "编辑_版本路径")->currentText(), QString());
        QCOMPARE(named<QComboBox>(*window, "组合_版本引擎")->currentText(), u8("HGE"));
        QCOMPARE(named<QComboBox>(*window, "组合_素材目录")->currentText(), u8("/srv/素材"));
        // With an empty version path, the chosen-folder default is just the suffix \登录器配置器.
        QCOMPARE(named<QLineEdit>(*window, "编辑框_自选路径")->text(), u8("\\登录器配置器"));
        // Reading the settings, even a partial file, must leave the file byte for byte as it was.
        QCOMPARE(readBytes(configPath()), file);
    }

    void engineComboWritesEveryEditAndPick()
    {
        auto window = start();
        QComboBox* engine = named<QComboBox>(*window, "组合_版本引擎");
        engine->lineEdit()->selectAll();
        // Each keystroke in the combo's editor updates the state and the settings file, so after
        // "XY" both hold XY.
        QTest::keyClicks(engine->lineEdit(), "XY");
        QCOMPARE(window->state().engineKind, u8("XY"));
        QCOMPARE(Config(m_dir->path()).engineKind(), u8("XY"));

        engine->setCurrentIndex(engine->findText(u8("LEG")));
        QCOMPARE(Config(m_dir->path()).engineKind(), u8("LEG"));
        // Picking the item that is already shown writes it again.
        Config(m_dir->path()).write(Config::keyEngineKind(), u8("changed elsewhere"));
        emit engine->textActivated(u8("LEG"));
        QCOMPARE(Config(m_dir->path()).engineKind(), u8("LEG"));

        engine->lineEdit()->selectAll();
        QTest::keyClicks(engine->lineEdit(), "MyEngine");
        // Destroying the window and making a new one shows that the typed engine was stored,
        // because the new window reads it back from the file.
        window.reset();
        window = start();
        QCOMPARE(named<QComboBox>(*window, "组合_版本引擎")->currentText(), u8("MyEngine"));
    }

    void chosenFolderBoxAndItsButton()
    {
        auto window = start();
        QLineEdit* box = named<QLineEdit>(*window, "编辑框_自选路径");
        auto* browse = window->findChild<QToolButton*>(u8("chosenPathBrowse"));
        QVERIFY(browse);
        QCOMPARE(browse->text(), u8("..."));

        // The shown default is stored as soon as the user picks it.
        m_platform.fileAnswers.enqueue(u8("D:\\Mirserver\\登录器配置器"));
        browse->click();
        QCOMPARE(m_platform.calls.last().kind, u8("folder"));
        QCOMPARE(m_platform.calls.last().text, u8("选择自选文件夹"));
        QCOMPARE(Config(m_dir->path()).read(Config::keyChosenPath(), u8("default")),
                 u8("D:\\Mirserver\\登录器配置器"));

        m_platform.fileAnswers.enqueue(u8("/srv/工具/配置.txt"));
        browse->click();
        QCOMPARE(box->text(), u8("/srv/工具/配置.txt"));
        QCOMPARE(Config(m_dir->path()).read(Config::keyChosenPath()), u8("/srv/工具/配置.txt"));

        // An empty answer stands for a cancelled dialog, and the box keeps its earlier text.
        m_platform.fileAnswers.enqueue(QString()); // cancelled
        browse->click();
        QCOMPARE(box->text(), u8("/srv/工具/配置.txt"));

        // Clearing the box stores an empty value, which reads back empty, not as the default.
        box->clear();
        // Clearing the box writes 自选路径 with an empty value. After a restart the box stays empty
        // instead of showing the default.
        QCOMPARE(readBytes(configPath()),
                 gbk::encode(u8("[配置文件]\r\n版本路径=D:\\Mirserver\r\n所属引擎=GOM\r\n自选路径=")));
        window.reset();
        window = start();
        QCOMPARE(named<QLineEdit>(*window, "编辑框_自选路径")->text(), QString());
    }

    void closeQuestionThenUnsavedDocuments()
    {
        auto window = start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->windowTitle(), u8("新建文件 Korvane传奇编辑器 [1/1]"));

        // Answering No to the close question keeps the window open, and that question is the only
        // message shown.
        m_platform.answers.enqueue(Platform::Answer::No);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(m_platform.messages().size(), 1);
        const ScriptedPlatform::Call question = m_platform.messages().first();
        QCOMPARE(question.text, u8("确定要关闭 Korvane传奇编辑器 吗？"));
        QCOMPARE(question.caption, u8("信息："));
        QVERIFY(question.buttons == Platform::Buttons::YesNo);
        QVERIFY(question.icon == Platform::Icon::None);

        // With unsaved work, Yes leads to one more question; Cancel there keeps everything.
        QTest::keyClick(window->editor(), Qt::Key_A);
        QVERIFY(window->workspace()->document(1).modified);
        m_platform.clear();
        m_platform.answers.enqueue(Platform::Answer::Yes);
        m_platform.answers.enqueue(Platform::Answer::Cancel);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(m_platform.messages().size(), 2);
        QVERIFY(m_platform.messages().at(1).buttons == Platform::Buttons::YesNoCancel);
        QVERIFY(window->workspace()->document(1).modified);

        // Yes, then No (do not save): the window closes.
        m_platform.clear();
        // Yes to closing and No to saving closes the window without writing anything.
        m_platform.answers.enqueue(Platform::Answer::Yes);
        m_platform.answers.enqueue(Platform::Answer::No);
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
    }

    // Saving everything on the way out: a save that fails keeps the window open and the work
    // unsaved (marked), and the failed document is the one in front.
    void quitWithAFailingSaveStaysOpenAndKeepsTheMark()
    {
        auto window = start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString good = m_dir->path() + u8("/good.txt");
        const QString bad = m_dir->path() + u8("/bad.txt");
        writeBytes(good, "good");
        writeBytes(bad, "bad");
        DocumentWorkspace* docs = window->workspace();
        docs->OpenInTab(bad);
        // The emoji has no GBK encoding, so saving bad.txt must fail, while good.txt can be saved.
        window->editor()->addTextUtf8("\xf0\x9f\x98\x80"); // an emoji: GBK cannot hold it
        docs->OpenInTab(good);
        window->editor()->addTextUtf8("!");
        QVERIFY(docs->document(1).modified && docs->document(2).modified);

        // The first Yes answers the close question and the second asks to save every document.
        m_platform.answers << Platform::Answer::Yes << Platform::Answer::Yes; // close; save all
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QVERIFY(docs->document(1).modified);
        // After the failure, bad.txt (document 1) is in front, it is still marked, and the file on
        // disk still holds its old bytes.
        QCOMPARE(docs->currentNumber(), 1);
        QCOMPARE(readBytes(bad), QByteArray("bad"));
        QVERIFY(m_platform.messageTexts().last().contains(u8("GBK")));
    }

    // Tool windows open over the main window, wholly on the screen even when the main window
    // stands at its edge, and open again where the user put them.
    void toolWindowsOpenOverTheWindowAndOnTheScreen()
    {
        auto window = start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect screen = window->screen()->availableGeometry();
        // This puts the main window almost entirely past the bottom-right corner of the available
        // area.
        window->move(screen.right() - 200, screen.bottom() - 150); // mostly off the screen
        window->action(ActionId::Find)->trigger();
        QWidget* find = window->findChild<QWidget*>(u8("查找…"));
        QVERIFY(find && find->isVisible());
        // The dialog's frame is estimated by adding 16 by 40 pixels for its decorations, and that
        // whole area must lie on the screen.
        const QRect frame(find->pos(), find->size() + QSize(16, 40));
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x())
                     .arg(frame.y()).arg(frame.width()).arg(frame.height())));
        if (const QString shots = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QTest::qWait(300);
            window->screen()->grabWindow(0).save(shots + QStringLiteral("/tool-window-at-edge.png"));
        }

        window->move(screen.topLeft() + QPoint(40, 40));
        const QPoint centre = window->frameGeometry().center();
        window->action(ActionId::Replace)->trigger();
        QWidget* replace = window->findChild<QWidget*>(u8("替换…"));
        QVERIFY(replace && replace->isVisible());
        // Opened over a window near the top-left, the Replace dialog is centred on that window to
        // within 20 pixels across.
        QVERIFY(qAbs(replace->frameGeometry().center().x() - centre.x()) <= 20);

        const QPoint put = screen.topLeft() + QPoint(300, 200);
        replace->move(put);
        replace->close();
        // QTRY_VERIFY waits until closing the dialog has removed it from the window's children.
        // Opening it again must then put it back at the position where the user moved it.
        QTRY_VERIFY(!window->findChild<QWidget*>(u8("替换…")));
        window->action(ActionId::Replace)->trigger();
        replace = window->findChild<QWidget*>(u8("替换…"));
        QCOMPARE(replace->pos(), put);
    }

    void filesDroppedOnTheWindowOpenInTabs()
    {
        auto window = start();
        const QString first = m_dir->filePath(u8("一.txt")), second = m_dir->filePath(u8("二.txt"));
        writeBytes(first, gbk::encode(u8("一")));
        writeBytes(second, gbk::encode(u8("二")));
        bool accepted = false;
        dropOn(window.get(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}, &accepted);
        QVERIFY(accepted);
        // The untouched untitled document gave way to the two files.
        QCOMPARE(window->workspace()->pathTexts(),
                 (QStringList{QDir::toNativeSeparators(first).replace(u8("/"), u8("\\")),
                              QDir::toNativeSeparators(second).replace(u8("/"), u8("\\"))}));
    }

    void helpPageAndCalculator()
    {
        // The help page lives on the website the remote settings name, so a deployment's
        // remote.ini moves it together with the status bar and the registration page.
        QDir(m_dir->path()).mkpath(u8("Korvane传奇编辑器"));
        QFile ini(m_dir->path() + u8("/Korvane传奇编辑器/remote.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The website url in remote.ini is the base for the help page and for the status bar text.
        ini.write("[website]\r\nurl=http://site.example:81/\r\n");
        ini.close();
        auto window = start();
        window->action(ActionId::HelpCustomize)->trigger();
        QCOMPARE(m_platform.calls.last().kind, u8("openPath"));
        // The help page is the website base with 26_4.html added.
        QCOMPARE(m_platform.calls.last().text, u8("http://site.example:81/26_4.html"));
        QVERIFY(named<QStatusBar>(*window, "状态条1")->findChild<QLabel*>()->text().contains(
            u8("http://site.example:81")));

        m_platform.clear();
        named<QPushButton>(*window, "计算器")->click();
        // The test uses the same lookup as the button. If no calculator is installed, the user
        // gets the not-found message. Otherwise exactly one start call runs the program that was
        // found.
        const QString found =
            Calculator::find([](const QString& name) { return QStandardPaths::findExecutable(name); });
        if (found.isEmpty()) {
            QCOMPARE(m_platform.messageTexts(), QStringList{Calculator::notFoundText()});
        } else {
            QCOMPARE(m_platform.calls.size(), 1);
            QCOMPARE(m_platform.calls.first().kind, u8("start"));
            QCOMPARE(m_platform.calls.first().text, found);
        }
        // The first calculator of the list that is there wins.
        const QString pick = Calculator::find([](const QString& name) {
            return name == u8("xcalc") || name == u8("mate-calc") ? u8("/usr/bin/") + name : QString();
        });
        QCOMPARE(pick, u8("/usr/bin/mate-calc"));
        // If no name on the list is found, the result is an empty string.
        QVERIFY(Calculator::find([](const QString&) { return QString(); }).isEmpty());
    }

    void droppedFilesAreHandedOnOthersAreNot()
    {
        QWidget target;
        QStringList received;
        // The callback collects whatever paths the target passes on.
        FileDropTarget drops([&received](const QStringList& paths) { received += paths; });
        QCOMPARE(drops.objectName(), u8("拖放对象1"));
        drops.watch(&target);
        const QString file = m_dir->filePath(u8("脚本.txt"));
        writeBytes(file, "x");
        bool accepted = false;
        dropOn(&target, {QUrl::fromLocalFile(file), QUrl::fromLocalFile(m_dir->path()),
                         QUrl(u8("http://example.com/a.txt"))},
               &accepted);
        QVERIFY(accepted);
        // Of a local file, a folder and a web URL, only the file is passed on, and the drop is
        // still accepted.
        QCOMPARE(received, QStringList{file});
        received.clear();
        // A drop that holds only a web URL is refused at the enter event, so nothing is passed on.
        dropOn(&target, {QUrl(u8("http://example.com/a.txt"))}, &accepted);
        QVERIFY(!accepted);
        QVERIFY(received.isEmpty());
    }

    void panesFollowTheLayoutSplittersAndToggles()
    {
        auto window = start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* left = named<QTabWidget>(*window, "选择夹1");
        auto* bottom = named<QTabWidget>(*window, "分组框1");
        auto* documents = named<QTabWidget>(*window, "文件选择夹");
        auto* bar1 = named<SplitterBar>(*window, "分隔条1");
        auto* bar2 = named<SplitterBar>(*window, "分隔条2");
        QWidget* client = window->centralWidget();

        // The starting layout has a 184-pixel left pane and an 80-pixel bottom pane. Splitter bar
        // 1 sits between the left pane and the documents, and splitter bar 2 sits between the
        // documents and the bottom pane.
        QCOMPARE(left->width(), 184);
        QCOMPARE(bottom->height(), 80);
        QCOMPARE(left->y(), 0);  // just under the toolbar
        QCOMPARE(bottom->geometry().bottom(), client->height() - 1);
        QCOMPARE(documents->x(), 184 + bar1->width());
        QCOMPARE(documents->geometry().bottom() + 1, bar2->y());
        QCOMPARE(documents->width(), client->width() - 184 - bar1->width());

        // The drag sends only a press and a release with no move events in between, so the bar
        // must work out its new place from the release point alone.
        auto drag = [](SplitterBar* bar, QPoint by) {
            const QPoint start(1, 1);
            QMouseEvent press(QEvent::MouseButtonPress, start, bar->mapToGlobal(start), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &press);
            const QPoint end = start + by;
            QMouseEvent release(QEvent::MouseButtonRelease, end, bar->mapToGlobal(end), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &release);
        };
        // Dragging 116 pixels to the right makes the left pane 184 + 116 = 300 pixels wide.
        drag(bar1, QPoint(116, 0));
        QCOMPARE(left->width(), 300);
        QCOMPARE(bar1->x(), 300);
        // Dragging 250 pixels to the left from 300 would give 50, but the width stops at 184.
        drag(bar1, QPoint(-250, 0));
        QCOMPARE(left->width(), 184);
        // Dragging bar 2 up by 40 pixels makes the bottom pane 80 + 40 = 120 pixels tall. Dragging
        // it down by 200 pixels leaves 72, not the negative height the arithmetic would give.
        drag(bar2, QPoint(0, -40));
        QCOMPARE(bottom->height(), 120);
        drag(bar2, QPoint(0, 200));
        QCOMPARE(bottom->height(), 72);

        // The left pane is set back to 300 pixels, so the test can show that toggling restores
        // that width.
        drag(bar1, QPoint(116, 0));
        QAction* leftTick = window->action(ActionId::ToggleLeft);
        leftTick->trigger();
        QVERIFY(!leftTick->isChecked());
        QVERIFY(!left->isVisible());
        // While the left pane is hidden, the documents start right after bar 1.
        QCOMPARE(documents->x(), bar1->width());
        leftTick->trigger();
        QVERIFY(leftTick->isChecked());
        QCOMPARE(left->width(), 300); // the width it had when it was hidden

        QAction* bottomTick = window->action(ActionId::ToggleBottom);
        bottomTick->trigger();
        QVERIFY(!bottom->isVisible());
        // While the bottom pane is hidden, the documents reach down to 2 pixels above the bottom
        // of the client area.
        QCOMPARE(documents->geometry().bottom() + 1, client->height() - 2);
        bottomTick->trigger();
        // The bottom pane comes back 80 pixels tall, not the 72 it had before it was hidden.
        QCOMPARE(bottom->height(), 80);

        // A bigger window gives the document area all of the extra room.
        const int docWidth = documents->width(), docHeight = documents->height();
        // The extra width and height go entirely to the document area, and both panes keep their
        // sizes.
        window->resize(window->width() + 100, window->height() + 50);
        QTRY_COMPARE(documents->width(), docWidth + 100);
        QCOMPARE(documents->height(), docHeight + 50);
        QCOMPARE(left->width(), 300);
        QCOMPARE(bottom->height(), 80);
    }

    void everyNamedControlExists()
    {
        auto window = start();
        // These are the objectNames the window must use for its controls.
        for (const char* name : {"选择夹1", "树_常用操作", "树_版本目录", "树_脚本词库", "搜索框", "分组框1",
                                 "分组框2", "分组框3", "编辑_版本路径", "组合_版本引擎", "组合_素材目录",
                                 "编辑框_自选路径", "分隔条1", "分隔条2", "工具条1", "状态条1", "文件选择夹",
                                 "ziz编辑框1", "计算器"})
            QVERIFY2(window->findChild<QWidget*>(u8(name)), name);
        QVERIFY(window->findChild<QTreeWidget*>(u8("树_常用操作")));
        QVERIFY(window->findChild<QTreeView*>(u8("树_版本目录")));
        QVERIFY(window->findChild<QListView*>(u8("树_脚本词库")));

        const auto pages = [](QTabWidget* tabs) {
            QStringList texts;
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
            return texts;
        };
        // The window's own pages first; the script tools add "大纲" and "检查结果" after them.
        QCOMPARE(pages(window->leftPane()), (QStringList{u8("常用操作"), u8("版本目录"), u8("脚本词库"), u8("大纲")}));
        QCOMPARE(pages(window->bottomPane()),
                 (QStringList{u8("系统配置"), u8("常用操作"), u8("游戏命令"), u8("手动开区"), u8("复制游戏配置"),
                              u8("检查结果")}));
        QCOMPARE(named<QComboBox>(*window, "组合_版本引擎")->count(), 4);

        // Features add their buttons to the rows of the two populated pages.
        auto* extra = new QPushButton(u8("注释"));
        window->addToRow(u8("常用操作"), 0, extra);
        QCOMPARE(extra->parentWidget(), window->bottomPage(u8("常用操作")));
        auto* browse = new QPushButton(u8("浏览"));
        window->addToRow(u8("系统配置"), 0, browse);
        QVERIFY(window->findChild<QWidget*>(u8("分组框3"))->isAncestorOf(browse));
    }
};

void MainWindowTest::dropOn(QWidget* target, const QList<QUrl>& urls, bool* accepted)
{
    // The enter event is sent first, and the drop is sent only if the target accepts the enter,
    // just as a real drag stops once the enter is refused.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    *accepted = enter.isAccepted();
    if (!*accepted)
        return;
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_guitest.moc"
