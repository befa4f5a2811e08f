// The window "版本对比" in the main window: opened from the common-operations tree, the menu
// and the toolbar; two versions compared (the copy's folders spelt in other letter case), the
// same entries hidden, a text compare opened and walked with F7, entries copied across and
// compared again, and left-side files handed to the batch update.
#include "app/actionids.h"
#include "app/comparecontroller.h"
#include "app/comparewindow.h"
#include "app/features.h"
#include "app/textcomparewindow.h"
#include "editor/codeeditor.h"
#include "mainwindowfixture.h"
#include "support/named.h"
#include "support/testfiles.h"
#include "versions/batchupdatewindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese names in the test read as they are spelt.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// Relative paths are built with native separators because the compare window's entries and
// `differencesBelow` take them in that form, e.g. "Mir200\Envir\MonGen.txt" on Windows.
QString rel(const char* path) { return QDir::toNativeSeparators(QString::fromUtf8(path)); }

// A copy of `from` whose folders are spelt in lower case, as a copy made on Windows may be.
void copyLowerCased(const QString& from, const QString& to)
{
    // Walks every file below `from`, hidden ones too. Folders are skipped and made only as files
    // need them, so an empty folder is not copied.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Assumes `from` has no trailing separator: the `+ 1` drops the one separator between
        // `from` and the rest of the path.
        const QString relative = path.mid(from.size() + 1);
        if (it.fileInfo().isDir())
            continue;
        // Only the folder part is lower-cased and the file name keeps its case:
        // "Mir200/Envir/MonGen.txt" becomes "mir200/envir/MonGen.txt". A file at the top has
        // folder "." and lands straight under `to`.
        const QString folder = QFileInfo(relative).path().toLower();
        const QString target = to + QLatin1Char('/') + (folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/'))
                               + QFileInfo(relative).fileName();
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not replace an existing target. Each file is reached once here, so
        // nothing clashes.
        QFile::copy(path, target);
    }
}

void save(QWidget* w, const char* name)
{
    // Screenshots are written only when KORVANE_SHOT_DIR is set. Otherwise `save` does nothing.
    const QByteArray dir = qgetenv("KORVANE_SHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

// Finds an entry by its relative path with a linear search, and returns nullptr when none matches.
const compare::CompareEntry* entry(CompareWindow* w, const QString& relative)
{
    for (const compare::CompareEntry& e : w->entries())
        if (e.relative == relative)
            return &e;
    return nullptr;
}

} // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt by `init` before each test function, so each test starts with a fresh version
    // folder, temporary folder and scripted platform.
    std::unique_ptr<MainWindowFixture> m_fix;

    // Comparing runs without blocking the window, so this polls `running()` for up to 20 seconds.
    static void waitIdle(CompareWindow* w)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!w->running(), 20000);
    }

private slots:
    // QtTest calls `init` before every test function.
    void init() { m_fix = std::make_unique<MainWindowFixture>(); }

    void compareShowCopyAndBatch()
    {
        const QString root = m_fix->version.root();
        QByteArray script;
        for (int i = 1; i <= 40; ++i)
            script += gbk::lit("0 330 330 鸡 50 20 ") + QByteArray::number(i) + "\r\n";
        writeBytes(root + u("/Mir200/Envir/MonGen.txt"), script);
        const QString copy = m_fix->dir.path() + u("/copy");
        // The copy differs from the version in three ways. MonGen has one changed line (M),
        // MapInfo is gone from the right (L), and a file exists only on the right (R). The copied
        // MonGen is then overwritten through the lower-cased path.
        copyLowerCased(root, copy);
        script.replace(gbk::lit("鸡 50 20 7\r\n"), gbk::lit("鹿 50 20 7\r\n"));
        writeBytes(copy + u("/mir200/envir/MonGen.txt"), script);
        QFile::remove(copy + u("/mir200/envir/MapInfo.txt"));
        writeBytes(copy + u("/mir200/新文件.txt"), "new");

        auto w = m_fix->start();
        w->show();
        auto* tree = named<QTreeWidget>(*w, "树_常用操作");
        const QList<QTreeWidgetItem*> items = tree->findItems(u("版本对比"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->parent()->text(0), u("常用工具"));
        // The shortcut takes no index: "其他工具" stays item 28.
        QCOMPARE(tree->topLevelItemCount(), 3);
        // Emitting the signal stands in for a double click on the tree item.
        emit tree->itemDoubleClicked(items.first(), 0);
        CompareWindow* window = w->features().compare->compareWindow();
        QVERIFY(window && window->isVisible());
        // Triggering the menu action afterwards must reuse the open window, not make a second one.
        w->action(ActionId::Compare)->trigger();
        QCOMPARE(w->findChildren<CompareWindow*>().size(), 1);

        auto* left = named<QComboBox>(*window, "左边路径");
        QCOMPARE(left->currentText(), root);
        named<QComboBox>(*window, "右边路径")->setEditText(copy);
        named<QPushButton>(*window, "开始比较")->click();
        waitIdle(window);

        QStringList changes;
        for (const compare::CompareEntry& e : window->entries())
            if (e.status != compare::Status::Same)
                changes << compare::StatusLetter(e.status) + u(" ") + e.relative;
        QCOMPARE(changes, (QStringList{u("L ") + rel("Mir200/Envir/MapInfo.txt"), u("M ") + rel("Mir200/Envir/MonGen.txt"),
                                       u("R ") + rel("Mir200/新文件.txt")}));
        // The counts follow the three changes. All three lie under Mir200, two of them (MapInfo,
        // MonGen) lie under Envir, and none lies under Map.
        QCOMPARE(window->differencesBelow(u("Mir200")), 3);
        QCOMPARE(window->differencesBelow(rel("Mir200/Envir")), 2);
        QCOMPARE(window->differencesBelow(rel("Mir200/Map")), 0);

        // Hiding the same entries leaves the one folder that holds differences.
        QTreeView* view = named<QTreeView>(*window, "对比树");
        // The row count is taken before hiding, to show that hiding removed rows.
        const int allRows = view->model()->rowCount();
        named<QCheckBox>(*window, "隐藏相同项")->setChecked(true);
        QCOMPARE(view->model()->rowCount(), 1);
        QVERIFY(allRows > 1);
        save(window, "compare-window.png");

        // The text compare: one changed line, the changed character boxed as a whole character.
        TextCompareWindow* text = window->openTextCompare(rel("Mir200/Envir/MonGen.txt"));
        QVERIFY(text);
        QCOMPARE(text->hunks().size(), 1);
        QCOMPARE(text->hunks().first(), (compare::DiffHunk{6, 1, 6, 1}));
        CodeEditor* l = text->leftEditor();
        QVERIFY(l->SendScintilla(QsciScintillaBase::SCI_MARKERGET, 6L) & (1 << TextCompareWindow::kChangedMarker));
        QVERIFY(!(l->SendScintilla(QsciScintillaBase::SCI_MARKERGET, 5L) & (1 << TextCompareWindow::kChangedMarker)));
        const long lineStart = l->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 6L);
        // "0 330 330 " is 10 bytes, so `mark` is where the changed character starts. The box must
        // cover through mark+2 and stop at mark+3, so the whole character is boxed and not only
        // its first byte.
        const long mark = lineStart + long(QByteArray("0 330 330 ").size());
        QVERIFY(!l->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TextCompareWindow::kCharIndicator, mark - 1));
        QVERIFY(l->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TextCompareWindow::kCharIndicator, mark + 2));
        QVERIFY(!l->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TextCompareWindow::kCharIndicator, mark + 3));
        QCOMPARE(l->SendScintilla(QsciScintillaBase::SCI_GETREADONLY), 1L);
        // F7 goes to the active window. Without activating the text compare, the key click would
        // not reach the left editor.
        QApplication::setActiveWindow(text);
        QVERIFY(QTest::qWaitForWindowActive(text));
        QTest::keyClick(l, Qt::Key_F7);
        QCOMPARE(text->currentDifference(), 0);
        QCOMPARE(l->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, l->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)), 6L);
        QCOMPARE(text->rightEditor()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE),
                 l->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
        save(text, "text-compare.png");
        text->close();

        // Copy the changed script and the missing file to the right, then compare again.
        window->select({rel("Mir200/Envir/MonGen.txt"), rel("Mir200/Envir/MapInfo.txt")});
        m_fix->platform.clear();
        // A single Yes answers the copy question. One message afterwards shows that no failure was
        // reported.
        m_fix->platform.setAnswers({Platform::Answer::Yes});
        QSignalSpy compared(window, &CompareWindow::compareFinished);
        named<QPushButton>(*window, "复制到右边")->click();
        // Copying starts a new compare, and `compareFinished` is awaited before the entries are
        // read.
        QTRY_COMPARE_WITH_TIMEOUT(compared.count(), 1, 20000);
        waitIdle(window);
        QCOMPARE(m_fix->platform.messages().size(), 1);  // the question, no failure
        QCOMPARE(readBytes(copy + u("/mir200/envir/MonGen.txt")), readBytes(root + u("/Mir200/Envir/MonGen.txt")));
        QVERIFY(QFileInfo::exists(copy + u("/mir200/envir/MapInfo.txt")));
        // The files go into the existing lower-cased folders. On a case-sensitive file system a
        // separate "Mir200" would otherwise appear.
        QVERIFY(!QFileInfo::exists(copy + u("/Mir200")));  // no twin folder beside mir200
        QCOMPARE(entry(window, rel("Mir200/Envir/MonGen.txt"))->status, compare::Status::Same);
        // After the copy, only the right-only 新文件.txt is left as a difference under Mir200.
        QCOMPARE(window->differencesBelow(u("Mir200")), 1);

        // Left-side files into the batch update; the right version becomes its target.
        named<QCheckBox>(*window, "隐藏相同项")->setChecked(false);
        window->select({rel("Mir200/Envir/MonGen.txt")});
        named<QPushButton>(*window, "添加到批量更新")->click();
        auto* batch = w->findChild<BatchUpdateWindow*>();
        QVERIFY(batch && batch->isVisible());
        // The batch list shows the file relative to the version root with backslashes and a
        // leading backslash, whatever the platform. The target is the right side's path.
        QCOMPARE(named<QPlainTextEdit>(*batch, "拖放文件")->toPlainText(), u("\\Mir200\\Envir\\MonGen.txt\n"));
        QCOMPARE(named<QPlainTextEdit>(*batch, "更新路径显示")->toPlainText(),
                 QDir::toNativeSeparators(copy) + u("\n"));
    }

    void refusalsAreSaid()
    {
        auto w = m_fix->start();
        CompareWindow* window = w->features().compare->openCompare();
        // A right folder that does not exist is refused with a single message before any compare
        // starts.
        named<QComboBox>(*window, "右边路径")->setEditText(m_fix->dir.path() + u("/none"));
        named<QPushButton>(*window, "开始比较")->click();
        QCOMPARE(m_fix->platform.messageTexts().size(), 1);
        QVERIFY(m_fix->platform.messageTexts().first().startsWith(u("找不到文件夹")));
        QVERIFY(!window->running());

        // The batch update copies from the current version only.
        const QString other = m_fix->dir.path() + u("/other");
        // Here the left side is a copy and the right side is the current version. The batch update
        // refuses, names the current version's root, and opens no batch window.
        copyLowerCased(m_fix->version.root(), other);
        window->setPaths(other, m_fix->version.root());
        named<QPushButton>(*window, "开始比较")->click();
        waitIdle(window);
        window->select({u("Config.ini")});
        m_fix->platform.clear();
        named<QPushButton>(*window, "添加到批量更新")->click();
        QCOMPARE(m_fix->platform.messageTexts().size(), 1);
        QVERIFY(m_fix->platform.messageTexts().first().contains(m_fix->version.root()));
        QVERIFY(!w->findChild<BatchUpdateWindow*>());
    }
};

QTEST_MAIN(CompareWindowTest)
#include "compare_guitest.moc"
