// The batch-update window in the main window: opened from "多区批量更新" and the tab menu,
// shell drops on both boxes, the refusals of "确定更新", a run into two targets with a failing
// one reported, and the copies into the material folder.
#include "app/actionids.h"
#include "app/versionscontroller.h"
#include "editor/documentworkspace.h"
#include "mainwindowfixture.h"
#include "support/named.h"
#include "support/testfiles.h"
#include "versions/batchupdatewindow.h"
#include "versions/versiontree.h"

#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The Chinese literals are UTF-8 in the source; this turns them into QString.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Drag-enter and then drop, both to the viewport, in the order a shell drag delivers them; the
// file URLs carry the paths.
void drop(QPlainTextEdit* box, const QStringList& paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &event);
}

// The first item anywhere in the tree whose text is exactly `text`; null when there is none.
QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Searches the display text of the whole model from the first top-level row and stops at one hit;
// an invalid index when there is none.
QModelIndex findRow(QTreeView* tree, const QString& text)
{
    const QAbstractItemModel* model = tree->model();
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

} // namespace

class BatchUpdateWindowTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init() before each test, so every test starts with its own folder, platform
    // script and version.
    std::unique_ptr<MainWindowFixture> m_fix;

    // Opens the window by emitting the tree's double-click signal directly. A missing item ends
    // the whole run. Returns the first BatchUpdateWindow under the main window, or null.
    BatchUpdateWindow* openFromCommonTree(MainWindow& w)
    {
        auto* tree = named<QTreeWidget>(w, "树_常用操作");
        QTreeWidgetItem* item = findItem(tree, u("多区批量更新"));
        if (!item)
            qFatal("no item 多区批量更新");
        emit tree->itemDoubleClicked(item, 0);
        return w.findChild<BatchUpdateWindow*>();
    }

    // Waits up to 20 seconds for the version tree to finish loading, so row lookups and version
    // actions see a complete tree.
    static void settleTree(MainWindow& w)
    {
        auto* c = w.features().versions;
        QTRY_VERIFY_WITH_TIMEOUT(!c->versionTree()->busy(), 20000);
    }

private slots:
    void init() { m_fix = std::make_unique<MainWindowFixture>(); }

    void windowShowsItsTextsAndTakesDrops()
    {
        auto w = m_fix->start();
        BatchUpdateWindow* window = openFromCommonTree(*w);
        QVERIFY(window && window->isVisible());
        const QString root = m_fix->version.root();
        // The title names the version root that the files must come from.
        QCOMPARE(window->windowTitle(), u("务必拖动\"") + root + u("\"路径中的文件或目录"));
        QCOMPARE(named<QLabel>(*window, "拖动提示")->text(), u("拖动或输入文件拖入下面的框中"));
        QCOMPARE(named<QLabel>(*window, "更新提示")->text(), u("手动添加或拖放或输入要更新的版本路径，末尾不要带“\\”"));
        QCOMPARE(named<QPushButton>(*window, "添加更新")->text(), u("手动添加路径"));
        QVERIFY(named<QObject>(*window, "拖放对象") && named<QObject>(*window, "拖放对象1"));
        // One window at a time: the item brings the open one forward.
        QCOMPARE(openFromCommonTree(*w), window);
        QCOMPARE(w->findChildren<BatchUpdateWindow*>().size(), 1);

        auto* sources = named<QPlainTextEdit>(*window, "拖放文件");
        auto* targets = named<QPlainTextEdit>(*window, "更新路径显示");
        // Dropped from a Windows-made version: the letter case of the root may differ.
        drop(sources, {root + u("/Mir200/Envir/MonGen.txt"), m_fix->dir.path() + u("/elsewhere.txt"),
                       root.toUpper().replace(u("VER_MIR"), u("ver_mir")) + u("/Mir200/Envir/questdiary")});
        QCOMPARE(m_fix->platform.messageTexts(), QStringList{u("请拖动") + root + u("中的文件")});
        QCOMPARE(sources->toPlainText(), u("\\Mir200\\Envir\\MonGen.txt\n\\Mir200\\Envir\\questdiary\n"));

        // Targets are taken as they are, each followed by a line end.
        drop(targets, {u("/srv/a"), u("/srv/b")});
        QCOMPARE(targets->toPlainText(), u("/srv/a\n/srv/b\n"));
        // An empty answer to the chooser: the button still asks with its prompt and then adds an
        // empty line.
        m_fix->platform.fileAnswers.enqueue(QString());
        named<QPushButton>(*window, "添加更新")->click();
        QCOMPARE(m_fix->platform.calls.last().text, u("选择要更新的版本路径"));
        QCOMPARE(targets->toPlainText(), u("/srv/a\n/srv/b\n\n"));
    }

    void runReachesEveryTargetAndReportsFailures()
    {
        auto w = m_fix->start();
        BatchUpdateWindow* window = openFromCommonTree(*w);
        auto* sources = named<QPlainTextEdit>(*window, "拖放文件");
        auto* targets = named<QPlainTextEdit>(*window, "更新路径显示");
        auto* run = named<QPushButton>(*window, "确定更新");
        // With nothing to copy the run is refused first; with sources but no targets, the second
        // refusal follows.
        run->click();
        QCOMPARE(m_fix->platform.messageTexts().last(), u("请先拖放要更新的文件或目录"));
        sources->setPlainText(u("\\Mir200\\Envir\\MonGen.txt\n\\Mir200\\Envir\\questdiary\n"));
        run->click();
        QCOMPARE(m_fix->platform.messageTexts().last(), u("请选择要更新的版本路径"));

        const QString t1 = m_fix->dir.path() + u("/t1");
        const QString blocked = m_fix->dir.path() + u("/blocked");
        // t1 is a version with lower-case folders; blocked is a plain file, so that target fails.
        QDir().mkpath(t1 + u("/mir200/envir"));
        writeBytes(blocked, "a file, not a version");
        targets->setPlainText(blocked + u("\n") + t1);
        m_fix->platform.clear();
        run->click();
        // The button is disabled while the copy runs and enabled again when it ends, which is what
        // the wait below relies on.
        QVERIFY(!run->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 20000);

        // The label names the target that was fully updated. Files land in its existing lower-case
        // folders, and the dropped folder is copied with its contents.
        QCOMPARE(named<QLabel>(*window, "提示标签")->text(), t1 + u("更新完毕"));
        QVERIFY(QFileInfo::exists(t1 + u("/mir200/envir/MonGen.txt")));
        QVERIFY(QFileInfo::exists(t1 + u("/mir200/envir/questdiary/任务/传送.txt")));
        // The failing target is reported in a single message saying one item was not copied and
        // the target folder does not exist.
        QCOMPARE(m_fix->platform.messageTexts().size(), 1);
        QVERIFY(m_fix->platform.messageTexts().first().contains(u("未能复制 1 项")));
        QVERIFY(m_fix->platform.messageTexts().first().contains(u("目标版本目录不存在，未更新")));
    }

    // A source typed as an absolute path is taken as it is when it lies in the version, and
    // refused with the containment message when it does not; "更新完毕" is only said of a
    // target where everything was copied.
    void absoluteSourcesAndTheDoneLabel()
    {
        auto w = m_fix->start();
        BatchUpdateWindow* window = openFromCommonTree(*w);
        const QString root = m_fix->version.root();
        auto* sources = named<QPlainTextEdit>(*window, "拖放文件");
        auto* targets = named<QPlainTextEdit>(*window, "更新路径显示");
        auto* run = named<QPushButton>(*window, "确定更新");
        auto* label = named<QLabel>(*window, "提示标签");
        const QString t1 = m_fix->dir.path() + u("/t1");
        QDir().mkpath(t1);
        // A fresh empty target, so the copy must create Mir200/Envir itself.
        targets->setPlainText(t1);

        // An absolute source inside the version runs without any message and copies identical
        // bytes.
        sources->setPlainText(root + u("/Mir200/Envir/MonGen.txt\n"));
        run->click();
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 20000);
        QVERIFY(m_fix->platform.messageTexts().isEmpty());
        QCOMPARE(label->text(), t1 + u("更新完毕"));
        QCOMPARE(readBytes(t1 + u("/Mir200/Envir/MonGen.txt")), readBytes(root + u("/Mir200/Envir/MonGen.txt")));

        const QString outside = m_fix->dir.path() + u("/elsewhere.txt");
        writeBytes(outside, "x");
        // Cleared first, so the empty check below shows that this run set no done text.
        label->clear();
        sources->setPlainText(u("\\Mir200\\Envir\\MonGen.txt\n") + outside);
        run->click();
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 20000);
        // The outside path is refused with the containment message ending in that path.
        QCOMPARE(m_fix->platform.messageTexts(), QStringList{u("请拖动") + root + u("中的文件：") + outside});
        QVERIFY(label->text().isEmpty());

        m_fix->platform.clear();
        // A missing source leaves the target only partly updated: the label gives the count not
        // copied, and one message says the source does not exist.
        sources->setPlainText(u("\\Mir200\\Envir\\MonGen.txt\n\\Mir200\\Envir\\没有.txt\n"));
        run->click();
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 20000);
        QCOMPARE(label->text(), t1 + u("未全部更新：1 项未能复制"));
        QCOMPARE(m_fix->platform.messageTexts().size(), 1);
        QVERIFY(m_fix->platform.messageTexts().first().contains(u("源文件不存在")));
    }

    void tabMenuAndVersionTreeFeedTheWindowAndTheMaterialFolder()
    {
        auto w = m_fix->start();
        // The tree must be loaded before its mud2 row is looked up further down.
        settleTree(*w);
        const QString root = m_fix->version.root();
        w->workspace()->OpenInTab(root + u("/Mir200/Envir/MonGen.txt"));
        w->workspace()->OpenInTab(root + u("/Mir200/Envir/MapInfo.txt"));
        // Adds the tab in front, the one opened last, and opens the window with it.
        w->action(ActionId::TabAddToBatch)->trigger();
        auto* window = w->findChild<BatchUpdateWindow*>();
        QVERIFY(window && window->isVisible());
        auto* sources = named<QPlainTextEdit>(*window, "拖放文件");
        QCOMPARE(sources->toPlainText(), u("\\Mir200\\Envir\\MapInfo.txt\n"));
        // Adds every open tab, in tab order, after what is already listed, so MapInfo.txt appears
        // twice; the front tab stays the same.
        w->action(ActionId::TabAddAllToBatch)->trigger();
        QCOMPARE(sources->toPlainText(),
                 u("\\Mir200\\Envir\\MapInfo.txt\n\\Mir200\\Envir\\MonGen.txt\n\\Mir200\\Envir\\MapInfo.txt\n"));
        QCOMPARE(w->workspace()->currentTitle(), u("MapInfo.txt"));

        // The copy to the material folder runs in the background, and the version-tree copy action
        // stays disabled until it ends, which is what the wait checks.
        w->action(ActionId::TabCopyToMaterial)->trigger();
        QVERIFY(!w->action(ActionId::VersionCopyToMaterial)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w->action(ActionId::VersionCopyToMaterial)->isEnabled(), 20000);
        // Inside the material folder the file keeps its path relative to the version root.
        QVERIFY(QFileInfo::exists(m_fix->materialPath() + u("/Mir200/Envir/MapInfo.txt")));

        auto* c = w->features().versions;
        const QModelIndex mud2 = findRow(c->versionTree()->tree(), u("mud2"));
        QVERIFY(mud2.isValid());
        // Opening the context menu on the mud2 row and then hiding the popup leaves mud2 as the
        // row that VersionCopyToMaterial copies, as the check below shows.
        c->versionTree()->contextRequested(mud2, QPoint());
        w->versionTreePopup()->hide();
        w->action(ActionId::VersionCopyToMaterial)->trigger();
        // The whole mud2 folder arrives under its own name, nested files included, and no message
        // is shown.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_fix->materialPath() + u("/mud2/DB/Mir.DB")), 20000);
        QVERIFY(m_fix->platform.messageTexts().isEmpty());
    }
};

QTEST_MAIN(BatchUpdateWindowTest)
#include "batchupdatewindow_guitest.moc"
