// The window of find and replace across files, driven through objectNames and the scripted
// Platform: its controls, the messages, a search and a replacement on a fixture version, undo.
#include "common/u8.h"
#include "common/gbk.h"
#include "findfilesfixture.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "versions/findreplacewindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Collects the text of column 0 for each row of the model behind the "查询结果" list, in display
// order. Tests compare this list before and after a run. On the replace page a row's text can
// carry a skip note, so it may differ from the bare path.
QStringList rows(const FindReplaceWindow& window)
{
    QStringList out;
    const QAbstractItemModel* model = named<QListView>(window, "查询结果")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 0).data().toString());
    return out;
}

// Fills one page and presses its start button; waits for the run when one starts.
struct PageInput {
    // Each control on the replace page has the search page's objectName with "1" appended. The one
    // exception is the replacement combo "组合框_查找_内容2", which only the replace page has.
    const char* suffix;   // "" for "查找文件", "1" for "替换文件"
    QString path, find, replacement, pattern;
    bool subfolders = true;
};

// Returns true only when the click actually started a run and runFinished then arrived within 20
// s. If the window refuses the input with a message, no run starts, isRunning() is false and this
// returns false without waiting. messagesOfBothPages relies on that. The spy is attached before
// the click so the finish signal of the started run is counted.
bool run(FindReplaceWindow& window, const PageInput& in)
{
    // For example, with suffix "1", "按钮_查找_开始" becomes "按钮_查找_开始1", the replace page's start
    // button.
    const auto name = [&](const char* base) { return (QByteArray(base) + in.suffix); };
    named<QComboBox>(window, name("组合框_查找_路径").constData())->setEditText(in.path);
    named<QComboBox>(window, name("组合框_查找_内容").constData())->setEditText(in.find);
    // A non-empty suffix means the replace page, the only page with a replacement field.
    if (*in.suffix)
        named<QComboBox>(window, "组合框_查找_内容2")->setEditText(in.replacement);
    named<QComboBox>(window, name("组合框_查找_格式").constData())->setEditText(in.pattern);
    named<QCheckBox>(window, name("选择框_查找_含子目录").constData())->setChecked(in.subfolders);
    QSignalSpy finished(&window, &FindReplaceWindow::runFinished);
    named<QPushButton>(window, name("按钮_查找_开始").constData())->click();
    return window.isRunning() ? finished.wait(20000) : false;
}

} // namespace

// init builds a fresh platform, fixture tree and window for every test function, and cleanup tears
// them down. No test sees another's files, answers or recorded calls.
class FindReplaceWindowTest : public QObject {
    Q_OBJECT

private:
    ScriptedPlatform m_platform;
    std::unique_ptr<FindFilesFixture> m_tree;
    std::unique_ptr<FindReplaceWindow> m_window;

private slots:
    void init()
    {
        // Drops queued answers and recorded calls left over from the previous test function.
        m_platform = ScriptedPlatform();
        m_tree = std::make_unique<FindFilesFixture>();
        // The window is given m_platform. m_platform is declared before m_window, so it outlives
        // the window.
        m_window = std::make_unique<FindReplaceWindow>(m_platform);
        // The unique_ptr owns the window. With delete-on-close set, Qt would delete it on close as
        // well.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        // Puts root + "\\" into the path combo of both pages, which pagesAndControls checks.
        m_window->setVersionPath(m_tree->root());
    }

    void cleanup()
    {
        // The window goes first, so the fixture's temporary folder is removed only after the
        // window no longer uses it.
        m_window.reset();
        m_tree.reset();
    }

    void pagesAndControls()
    {
        FindReplaceWindow& w = *m_window;
        auto* tabs = named<QTabWidget>(w, "选择夹1");
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), u8("查找文件"));
        QCOMPARE(tabs->tabText(1), u8("替换文件"));
        // Both pages have the same controls, named apart only by the suffix.
        for (const char* suffix : {"", "1"}) {
            const auto name = [&](const char* base) { return QByteArray(base + QByteArray(suffix)); };
            // A trailing backslash is added to the root even where the platform separator is "/".
            QCOMPARE(named<QComboBox>(w, name("组合框_查找_路径").constData())->currentText(), m_tree->root() + u8("\\"));
            auto* pattern = named<QComboBox>(w, name("组合框_查找_格式").constData());
            QCOMPARE(pattern->currentText(), u8("*.txt"));
            // Exactly two patterns are offered: "*.txt" first and "*.ini" second.
            QCOMPARE(pattern->count(), 2);
            QCOMPARE(pattern->itemText(1), u8("*.ini"));
            QVERIFY(named<QComboBox>(w, name("组合框_查找_内容").constData())->isEditable());
            QCOMPARE(named<QCheckBox>(w, name("选择框_查找_含子目录").constData())->text(), u8("包含子文件夹"));
            QCOMPARE(named<QPushButton>(w, name("按钮_查找_浏览").constData())->text(), u8("浏览"));
        }
        QCOMPARE(named<QPushButton>(w, "按钮_查找_开始")->text(), u8("开始查找"));
        QCOMPARE(named<QPushButton>(w, "按钮_查找_开始1")->text(), u8("开始替换"));
        QVERIFY(named<QComboBox>(w, "组合框_查找_内容2"));
        QCOMPARE(named<QPushButton>(w, "按钮_撤销替换")->text(), u8("撤销替换"));
        QVERIFY(!named<QPushButton>(w, "按钮_撤销替换")->isEnabled());
        QStringList labels;
        // Gathers the replace page's labels in findChildren order. The expected list fixes both
        // their texts and their order.
        for (const QLabel* label : tabs->widget(1)->findChildren<QLabel*>())
            labels.append(label->text());
        QCOMPARE(labels, QStringList({u8("文件路径："), u8("查找内容："), u8("替换内容："), u8("文件格式：")}));
    }

    void browseSetsThatPagesPath()
    {
        // The scripted folder dialog hands back the queued answers in turn. An empty answer stands
        // for a cancelled dialog.
        m_platform.fileAnswers.enqueue(u8("/srv/新版本"));
        named<QPushButton>(*m_window, "按钮_查找_浏览1")->click();
        QCOMPARE(m_platform.calls.last().kind, u8("folder"));
        QCOMPARE(m_platform.calls.last().text, u8("选择查询路径"));
        QCOMPARE(named<QComboBox>(*m_window, "组合框_查找_路径1")->currentText(), u8("/srv/新版本\\"));
        // Only the page whose browse button was clicked changes. The search page keeps the version
        // root.
        QCOMPARE(named<QComboBox>(*m_window, "组合框_查找_路径")->currentText(), m_tree->root() + u8("\\"));
        m_platform.fileAnswers.enqueue(QString());  // cancelled: nothing changes
        named<QPushButton>(*m_window, "按钮_查找_浏览1")->click();
        QCOMPARE(named<QComboBox>(*m_window, "组合框_查找_路径1")->currentText(), u8("/srv/新版本\\"));
    }

    // Five cases for each page. Only the first two are plain notices; the rest carry a warning
    // icon. A path of "*" is turned into the fixture root by messagesOfBothPages.
    void messagesOfBothPages_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning");
        for (const char* suffix : {"", "1"}) {
            const QByteArray page = *suffix ? QByteArray("替换文件 ") : QByteArray("查找文件 ");
            QTest::newRow(page + "empty path") << suffix << "" << u8("怪物") << "*.txt"
                                               << u8("请选择要查找的文件夹") << false;
            QTest::newRow(page + "empty text") << suffix << "/tmp" << "" << "*.txt"
                                               << u8("请输入要查询的内容") << false;
            // "*.xyz" matches no file anywhere in the tree, so the message names the pattern.
            QTest::newRow(page + "no such files") << suffix << "*" << u8("怪物") << "*.xyz"
                                                  << u8("路径中没有*.xyz类型的文件！") << true;
            // The message repeats the path exactly as typed, trailing backslash included.
            QTest::newRow(page + "missing folder") << suffix << "/nowhere/at/all\\" << u8("怪物")
                                                   << "*.txt" << u8("文件夹不存在：/nowhere/at/all\\") << true;
            // The emoji has no GBK code, so the text can be neither searched for nor written. The
            // message quotes the offending character.
            QTest::newRow(page + "GBK lacks a character")
                << suffix << "*" << u8("怪😀") << "*.txt"
                << u8("查找内容中有GBK编码不能表示的字符“😀”，无法在文件中查找或写入") << true;
        }
    }

    void messagesOfBothPages()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        QFETCH(QString, find);
        QFETCH(QString, pattern);
        QFETCH(QString, message);
        QFETCH(bool, warning);
        // A first search fills the results; a failed run must leave them.
        QVERIFY(run(*m_window, {"", m_tree->root() + u8("\\"), u8("怪物"), {}, u8("*.txt")}));
        const QStringList before = rows(*m_window);
        QVERIFY(!before.isEmpty());
        // Forgets the first search's calls, so only messages from the failing run are compared.
        m_platform.clear();

        const QByteArray suffixBytes = suffix.toUtf8();
        // The return value is ignored because a refused run returns false. "x" is read only on the
        // replace page.
        run(*m_window, {suffixBytes.constData(), path == u8("*") ? m_tree->root() : path, find,
                        u8("x"), pattern});
        QCOMPARE(m_platform.messageTexts(), QStringList{message});
        QCOMPARE(m_platform.messages().first().icon,
                 warning ? Platform::Icon::Warning : Platform::Icon::None);
        QCOMPARE(rows(*m_window), before);
    }

    // The tree has 10 "*.txt" files that are searched: a.txt, b.TXT, 说明.txt, .svn/entries.txt, and
    // the six under Mir200. .svn/deep/hidden.txt is not among them. Six hold "怪物". 说明.txt lacks
    // it, trail.txt and at.txt only straddle a character pair, and nulbyte.txt holds it after the
    // zero byte. b.TXT shows the extension matches in any case. In the expected order, a folder's
    // own files come before those of its subfolders.
    void searchListsFilesInOrderAndReportsCounts()
    {
        QVERIFY(run(*m_window, {"", m_tree->root() + u8("\\"), u8("怪物"), {}, u8("*.txt")}));
        QCOMPARE(rows(*m_window),
                 m_tree->paths({"a.txt", "b.TXT", ".svn/entries.txt", "Mir200/!Setup.txt",
                                "Mir200/Envir/QManage.txt", "Mir200/Envir/Market_Def/商人.txt"}));
        const QString status = named<QLabel>(*m_window, "标签_状态")->text();
        QVERIFY2(status.startsWith(u8("共查找 10 个文件，6 个文件含有查找内容，用时 ")), qPrintable(status));
        QVERIFY(m_platform.messages().isEmpty());
        QVERIFY(named<QPushButton>(*m_window, "按钮_查找_开始")->isEnabled());
        QVERIFY(!named<QPushButton>(*m_window, "按钮_取消")->isEnabled());

        // A double-click asks for the file and keeps the window over the main window.
        QSignalSpy opened(m_window.get(), &FindReplaceWindow::openFileRequested);
        auto* results = named<QListView>(*m_window, "查询结果");
        // Row 5 is the last one, 商人.txt. It is clicked first so that the double-click lands on a
        // selected row.
        const QRect rect = results->visualRect(results->model()->index(5, 0));
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), m_tree->path("Mir200/Envir/Market_Def/商人.txt"));
        QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);

        // Files found but none holds the text: the list is emptied, nothing is said.
        QVERIFY(run(*m_window, {"", m_tree->root() + u8("\\"), u8("没有的内容"), {}, u8("*.txt")}));
        QVERIFY(rows(*m_window).isEmpty());
        QVERIFY(m_platform.messages().isEmpty());
    }

    // The path is left at the root that init set. Both pages get a find text, so either start
    // button could begin a run.
    void oneRunAtATimeAndCancel()
    {
        auto* find = named<QPushButton>(*m_window, "按钮_查找_开始");
        auto* replace = named<QPushButton>(*m_window, "按钮_查找_开始1");
        auto* cancel = named<QPushButton>(*m_window, "按钮_取消");
        named<QComboBox>(*m_window, "组合框_查找_内容")->setEditText(u8("怪物"));
        named<QComboBox>(*m_window, "组合框_查找_内容1")->setEditText(u8("GatePort"));
        QSignalSpy finished(m_window.get(), &FindReplaceWindow::runFinished);
        find->click();
        QVERIFY(m_window->isRunning());
        QVERIFY(!find->isEnabled());
        QVERIFY(!replace->isEnabled());
        QVERIFY(cancel->isEnabled());
        const QByteArray before = m_tree->read("Config.ini");
        // The start of this click is not checked here. What is checked is that the cancelled
        // search ends with a single runFinished and Config.ini keeps its bytes.
        replace->click();  // refused while the search runs
        cancel->click();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(named<QLabel>(*m_window, "标签_状态")->text().startsWith(u8("已取消。")));
        QCOMPARE(m_tree->read("Config.ini"), before);
        QVERIFY(find->isEnabled());
        QVERIFY(!cancel->isEnabled());
        QVERIFY(m_platform.messages().isEmpty());
    }

    void replaceListsProblemsAndUndoPutsFilesBack()
    {
        // This .ini file holds the find text followed by a zero byte, and it shows up in the
        // results with a skip note.
        m_tree->write("Mir200/zero.ini", QByteArray("GatePort") + QByteArray(1, '\0'));
        const QByteArray loginBefore = m_tree->read("LoginGate/Config.ini");
        // Five .ini files exist. Three get rewritten and zero.ini is listed as skipped, giving the
        // four rows and the undo count of 3 below. LoginGate/Config.ini shows the match ignores
        // case: GATEPORT is replaced too. The replacement is written in GBK.
        QVERIFY(run(*m_window, {"1", m_tree->root() + u8("\\"), u8("GatePort"), u8("端口"), u8("*.ini")}));
        const QString port = u8("端口");
        QCOMPARE(m_tree->read("LoginGate/Config.ini"), gbk::encode(port + u8("=7100\r\n") + port + u8("=7101\r\n")));
        const QStringList shown = rows(*m_window);
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.at(0), m_tree->path("Config.ini"));
        // The skip note follows the path after a full-width space.
        QVERIFY2(shown.at(2).startsWith(m_tree->path("Mir200/zero.ini") + u8("　（跳过：")), qPrintable(shown.at(2)));
        // resultPaths() keeps the bare path even where the row text has a note appended.
        QCOMPARE(m_window->resultPaths().at(2), m_tree->path("Mir200/zero.ini"));

        auto* undo = named<QPushButton>(*m_window, "按钮_撤销替换");
        QVERIFY(undo->isEnabled());
        // Config.ini is changed after the replacement, so undo must leave it as it now is.
        m_tree->write("Config.ini", "changed since\r\n");
        // Yes confirms the undo question; Ok dismisses the report that follows.
        m_platform.setAnswers({Platform::Answer::Yes, Platform::Answer::Ok});
        QSignalSpy finished(m_window.get(), &FindReplaceWindow::runFinished);
        undo->click();
        QVERIFY(finished.wait(20000));
        QCOMPARE(m_tree->read("LoginGate/Config.ini"), loginBefore);
        QCOMPARE(m_tree->read("Config.ini"), QByteArray("changed since\r\n"));
        const QStringList texts = m_platform.messageTexts();
        QCOMPARE(texts.size(), 2);
        // The count covers all 3 rewritten files, including the one that undo then declines to
        // restore.
        QCOMPARE(texts.at(0), u8("撤销上次替换，把 3 个文件恢复到替换前的内容？"));
        QCOMPARE(texts.at(1), u8("以下文件在替换后又被改动过，没有恢复：\n") + m_tree->path("Config.ini"));
        // Undo can be used once per replacement.
        QVERIFY(!undo->isEnabled());
    }
};

QTEST_MAIN(FindReplaceWindowTest)

#include "findreplacewindow_guitest.moc"
