// The window "游戏数据库" on a small version: the three tables, filtering by text and pinyin
// initials, sorting numbers as numbers, changing a value in place and undoing it, a refused
// value, export of the shown rows, and the ways in (menu and common-operations tree).
#include "app/actionids.h"
#include "app/features.h"
#include "app/gamedbcontroller.h"
#include "app/gamedbwindow.h"
#include "app/mainwindow.h"
#include "app/mainwindowfixture.h"
#include "app/versionscontroller.h"
#include "gamedb/gamedbfixtures.h"
#include "support/named.h"
#include "support/scriptedplatform.h"
#include "support/testfiles.h"
#include "versions/commontree.h"

#include <QAction>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Types text the way an input method commits it (QTest::keyClicks takes ASCII only).
void commitText(QWidget* widget, const QString& text)
{
    // The commit string is inserted as if an input method had finished composing it.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// Reads the display strings in the view's current row order, so filtering and sorting show in the
// result.
QStringList column(QTableView* view, int column)
{
    QStringList values;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        values.append(view->model()->index(r, column).data().toString());
    return values;
}

} // namespace

class GameDbWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder writeVersion returns, where the .DB files are read and edited.
    QString m_folder;
    ScriptedPlatform m_platform;
    std::unique_ptr<GameDbWindow> m_window;

    // Each table's view is named "表_" plus its file name.
    QTableView* items() { return named<QTableView>(*m_window, "表_StdItems.DB"); }

    // With KORVANE_SCREENSHOT_DIR set, the window as the test left it, for a person to look at.
    static void saveShot(QWidget& window, const char* name)
    {
        const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            window.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }

    // A main window on the fixture's version with the tables, instead of the window of init().
    std::unique_ptr<MainWindow> startMain(MainWindowFixture& fixture)
    {
        // The window made by init is dropped, so only the main window's own instances exist
        // afterwards.
        m_window.reset();
        fixture::writeVersion(fixture.version.root());
        std::unique_ptr<MainWindow> main = fixture.start();
        main->show();
        return main;
    }

private slots:
    void init()
    {
        // init runs before every test and writes the fixture version into the one m_dir shared by
        // all of them.
        m_folder = fixture::writeVersion(m_dir.path());
        m_platform.calls.clear();
        m_window = std::make_unique<GameDbWindow>(m_platform, m_dir.path());
        // Keeps Qt from deleting on close a window that the unique_ptr owns and deletes in
        // cleanup.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        // Waiting for exposure makes views and grabs work on a laid-out window.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void showsTheThreeTablesAndTheNote()
    {
        auto* tabs = named<QTabWidget>(*m_window, "数据表");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(1), u("Monster.DB"));
        QCOMPARE(items()->model()->rowCount(), 5);
        QCOMPARE(named<QTableView>(*m_window, "表_Monster.DB")->model()->rowCount(), 4);
        QCOMPARE(named<QTableView>(*m_window, "表_Magic.DB")->model()->index(0, 1).data().toString(),
                 u("火球术"));
        QVERIFY(named<QLabel>(*m_window, "说明")->text().contains(u("不能添加或删除记录")));
        // Undo is disabled until a value has been changed.
        QVERIFY(!named<QPushButton>(*m_window, "撤销修改")->isEnabled());
    }

    void saysWhyATableIsMissingOrUnreadable()
    {
        QFile::remove(m_folder + QStringLiteral("/Magic.db"));
        // Magic.db is removed and MONSTER.DB filled with 300 'x' bytes. Each label names its own
        // file, and StdItems still loads all 5 rows.
        writeBytes(m_folder + QStringLiteral("/MONSTER.DB"), QByteArray(300, 'x'));
        GameDbWindow window(m_platform, m_dir.path());
        QVERIFY(named<QLabel>(window, "错误_Magic.DB")->text().contains(u("Mud2\\DB\\Magic.DB")));
        QVERIFY(named<QLabel>(window, "错误_Monster.DB")->text().contains(u("MONSTER.DB")));
        QCOMPARE(named<QTableView>(window, "表_StdItems.DB")->model()->rowCount(), 5);
    }

    void filtersByTextOrPinyinInitials()
    {
        auto* filter = named<QLineEdit>(*m_window, "筛选框");
        // "jcy" fits the initials of 金创药(小)包 (j c y …) and also the middle of 超级金创药大包 (c j j c y d
        // b).
        QTest::keyClicks(filter, "jcy");
        QCOMPARE(column(items(), 1), QStringList({u("金创药(小)包"), u(fixture::kFullName)}));
        // Selects the second hit so the screenshot shows a selected row.
        items()->setCurrentIndex(items()->model()->index(1, 1));
        saveShot(*m_window, "gamedbwindow");
        filter->clear();
        filter->setFocus();
        commitText(filter, u("木"));
        QCOMPARE(column(items(), 1), QStringList({u("木剑")}));
        // Every table follows the same filter.
        QCOMPARE(named<QTableView>(*m_window, "表_Monster.DB")->model()->rowCount(), 0);
        filter->clear();
        QCOMPARE(items()->model()->rowCount(), 5);
    }

    // Numeric sort puts 7 before 1200, where text order would not. Blanks come first ascending and
    // so last descending. Text columns order "" before "Sword" before 木剑.
    void sortsNumbersAsNumbersWithBlanksFirst()
    {
        items()->horizontalHeader()->setSortIndicator(3, Qt::AscendingOrder);
        QCOMPARE(column(items(), 3), QStringList({u(""), u("-2147483647"), u("0"), u("7"), u("1200")}));
        items()->horizontalHeader()->setSortIndicator(4, Qt::DescendingOrder);
        QCOMPARE(column(items(), 4), QStringList({u("3"), u("1.5"), u("0"), u("-0.25"), u("")}));
        items()->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
        QCOMPARE(column(items(), 1).mid(0, 3), QStringList({u(""), u("Sword"), u("木剑")}));
    }

    void changesAValueInTheFormAndUndoesIt()
    {
        const QString path = m_folder + QStringLiteral("/StdItems.DB");
        const QByteArray original = readBytes(path);
        // Row 2 is 木剑, whose Price is empty.
        items()->setCurrentIndex(items()->model()->index(2, 0));
        // Each table has its own form; Monster.DB has a field "Name" too.
        auto* form = named<QScrollArea>(*m_window, "记录_StdItems.DB");
        auto* price = named<QLineEdit>(*form, "字段_Price");
        QCOMPARE(named<QLineEdit>(*form, "字段_Name")->text(), u("木剑"));
        QCOMPARE(price->text(), QString());
        price->setText(QStringLiteral("5000"));
        // Return commits the edited field, and the value is written to the file.
        QTest::keyClick(price, Qt::Key_Return);
        QCOMPARE(items()->model()->index(2, 3).data().toString(), u("5000"));
        const QByteArray changed = readBytes(path);
        // The file keeps its size, and only the changed field's bytes (1 to 4) differ.
        QCOMPARE(changed.size(), original.size());
        int differing = 0;
        for (qsizetype i = 0; i < original.size(); ++i)
            differing += original[i] != changed[i];
        QVERIFY(differing >= 1 && differing <= 4);
        // The file as it was before the first change is kept beside it as .bak.
        QCOMPARE(readBytes(path + QStringLiteral(".bak")), original);

        auto* undo = named<QPushButton>(*m_window, "撤销修改");
        QVERIFY(undo->isEnabled());
        // Undo writes back the original bytes, empties the field and disables itself, all without
        // a message.
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(readBytes(path), original);
        QCOMPARE(price->text(), QString());
        QVERIFY(!undo->isEnabled());
        QVERIFY(m_platform.messages().isEmpty());
    }

    void refusesAValueThatDoesNotFitNamingTheField()
    {
        const QString path = m_folder + QStringLiteral("/StdItems.DB");
        const QByteArray original = readBytes(path);
        QAbstractItemModel* model = items()->model();
        // setData returns false for 40000 in StdMode and shows one message naming the field. The
        // file and the shown value 31 stay unchanged.
        QVERIFY(!model->setData(model->index(0, 2), QStringLiteral("40000")));
        QCOMPARE(m_platform.messages().size(), 1);
        QVERIFY(m_platform.messageTexts().first().contains(u("StdMode")));
        QVERIFY(m_platform.messageTexts().first().contains(u("未修改")));
        QCOMPARE(readBytes(path), original);
        QCOMPARE(model->index(0, 2).data().toString(), u("31"));
    }

    void exportsTheShownRows()
    {
        QTest::keyClicks(named<QLineEdit>(*m_window, "筛选框"), "jcy");
        const QString csv = m_dir.filePath(QStringLiteral("items.csv"));
        const QString text = m_dir.filePath(QStringLiteral("items.txt"));
        // Answers are taken in order: the CSV dialog gets the first, the text export the second.
        m_platform.fileAnswers.enqueue(csv);
        m_platform.fileAnswers.enqueue(text);
        QTest::mouseClick(named<QPushButton>(*m_window, "导出CSV"), Qt::LeftButton);
        QTest::mouseClick(named<QPushButton>(*m_window, "导出文本(GBK)"), Qt::LeftButton);
        // CSV is UTF-8 with a BOM, comma separated with CRLF endings. The text export is GBK and
        // tab separated. Both hold only the 2 rows shown by the "jcy" filter.
        QCOMPARE(QString::fromUtf8(readBytes(csv)),
                 u("\uFEFFIdx,Name,StdMode,Price,Weight,Bound\r\n0,金创药(小)包,31,1200,1.5,False\r\n"
                   "1,超级金创药大包,31,-2147483647,-0.25,True\r\n"));
        QCOMPARE(gbk::decode(readBytes(text)),
                 u("Idx\tName\tStdMode\tPrice\tWeight\tBound\r\n0\t金创药(小)包\t31\t1200\t1.5\tFalse\r\n"
                   "1\t超级金创药大包\t31\t-2147483647\t-0.25\tTrue\r\n"));
        QCOMPARE(m_platform.messageTexts().size(), 2);
        QVERIFY(m_platform.messageTexts().first().contains(u("已导出 2 行")));
    }

    void opensFromTheMenuAndTheCommonTree()
    {
        MainWindowFixture fixture;
        std::unique_ptr<MainWindow> main = startMain(fixture);
        QAction* action = main->action(ActionId::GameDatabase);
        QVERIFY(action);
        QCOMPARE(action->text(), u("游戏数据库"));
        action->trigger();
        QList<GameDbWindow*> windows = main->findChildren<GameDbWindow*>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(named<QTableView>(*windows.first(), "表_StdItems.DB")->model()->rowCount(), 5);

        CommonTree* tree = main->features().versions->commonTree();
        // Index 13 is the DB folder. The shortcut is its next sibling, a child of the same parent,
        // not an indexed item.
        QTreeWidgetItem* db = tree->itemAt(13);
        QCOMPARE(db->text(0), u("DB(数据库目录)"));
        QTreeWidgetItem* shortcut = db->parent()->child(db->parent()->indexOfChild(db) + 1);
        QCOMPARE(shortcut->text(0), u("游戏数据库"));
        // The fixed items keep their indexes.
        QCOMPARE(tree->itemAt(14)->text(0), u("说明书"));
        // The shortcut does not raise the count of indexed items.
        QCOMPARE(tree->itemCount(), CommonTree::kFixedItems);
        tree->tree()->setCurrentItem(shortcut);
        saveShot(*main, "gamedb_commontree");
        tree->activate(shortcut);
        // Activating the shortcut opens a second window instead of reusing the menu's.
        QCOMPARE(main->findChildren<GameDbWindow*>().size(), 2);
        // Opening from either place asks the platform nothing.
        QVERIFY(fixture.platform.calls.isEmpty());
    }

    // Column widths come back after a restart: the window keeps them for the run, the session
    // file for the next one.
    void columnWidthsComeBackAfterARestart()
    {
        // The fixture outlives both main windows, so the second start reads the session file the
        // first one wrote.
        MainWindowFixture fixture;
        {
            std::unique_ptr<MainWindow> main = startMain(fixture);
            main->action(ActionId::GameDatabase)->trigger();
            GameDbWindow* window = main->findChildren<GameDbWindow*>().last();
            named<QTableView>(*window, "表_StdItems.DB")->horizontalHeader()->resizeSection(1, 211);
            // Emitting closing makes the window store its state, before the block ends and
            // destroys it.
            emit main->closing();
        }
        GameDbWindow::rememberedHeaders().clear(); // what a new process starts with
        std::unique_ptr<MainWindow> again = startMain(fixture);
        again->action(ActionId::GameDatabase)->trigger();
        GameDbWindow* window = again->findChildren<GameDbWindow*>().last();
        // The width 211 set before the restart is read back from the session file.
        QCOMPARE(named<QTableView>(*window, "表_StdItems.DB")->horizontalHeader()->sectionSize(1), 211);
    }
};

QTEST_MAIN(GameDbWindowTest)
#include "gamedbwindow_guitest.moc"
