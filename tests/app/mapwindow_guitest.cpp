// The map window in the real main window: "世界 > 地图" shows the version's maps, the mouse on a
// cell says what it is, a click on an NPC opens its line in the editor, a click on a link goes to
// the linked map and Alt+Left comes back, a dragged spawn rewrites its line and Ctrl+Z puts it
// back, a drop on a blocked cell asks first, and a file open in a tab is changed as a document.
// With KORVANE_SHOT_DIR set, the window is saved there as PNG files to be looked at.
#include "app/actionids.h"
#include "app/editcommandscontroller.h"
#include "app/mapwindow.h"
#include "app/scripteditorcontroller.h"
#include "app/versionscontroller.h"
#include "app/worldcontroller.h"
#include "common/gbk.h"
#include "common/u8.h"
#include "editor/checkpanel.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "mainwindowfixture.h"
#include "versions/commontree.h"
#include "world/mapfixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>
#include <QStatusBar>
#include <QUndoStack>
#include <QtTest>

namespace {

void shoot(QWidget* widget, const char* name)
{
    const QString dir = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

const QByteArray kMonGen = gbk::lit("0 30 12 鸡 3 10 1\r\n3 20 20 半兽人 5 10 1\r\n");

} // namespace

class MapWindowTest : public QObject {
    Q_OBJECT

private:
    MainWindowFixture fixture;
    std::unique_ptr<MainWindow> main;
    MapWindow* maps = nullptr;

    QString envir(const char* name) const { return fixture.version.path(QStringLiteral("Mir200/Envir/")) + name; }
    QPoint at(QPoint cell) const { return maps->view()->cellCentre(cell).toPoint(); }
    // The mouse moved over the view to a cell's centre, with `buttons` held.
    void move(QPoint cell, Qt::MouseButtons buttons = Qt::NoButton) const
    {
        const QPointF pos = maps->view()->cellCentre(cell);
        QMouseEvent event(QEvent::MouseMove, pos, maps->view()->mapToGlobal(pos), Qt::NoButton, buttons, {});
        QApplication::sendEvent(maps->view(), &event);
    }
    void drag(QPoint from, QPoint to) const
    {
        QTest::mousePress(maps->view(), Qt::LeftButton, {}, at(from));
        move(from + QPoint(1, 0), Qt::LeftButton);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(maps->view(), Qt::LeftButton, {}, at(to));
    }
    void waitForMap()
    {
        QTRY_VERIFY(!maps->view()->loading());
        QVERIFY(maps->view()->problem().isEmpty());
    }

private slots:
    void initTestCase()
    {
        // Map 0: 40 x 30, a wall at x = 10 (y 0..19); map 3: 30 x 25 with 14-byte cells.
        QList<QPoint> wall;
        for (int y = 0; y < 20; ++y)
            wall.append({10, y});
        writeBytes(fixture.version.path("Mir200/Map/0.map"),
                   mapfixture::make({.width = 40, .height = 30, .frontBlocked = wall, .doors = {{12, 25}}}));
        writeBytes(fixture.version.path("Mir200/Map/3.map"), mapfixture::make({.width = 30, .height = 25, .cellSize = 14}));
        writeBytes(envir("MapInfo.txt"), gbk::lit("[0 比奇省 0] SAFE\r\n[3 盟重省 0] FIGHT\r\n[D9 无图 0]\r\n"
                                            "0 5 25 -> 3 15 16\r\n0 1 28 -> D9 5 5\r\n"));
        writeBytes(envir("MonGen.txt"), kMonGen);
        writeBytes(envir("Npcs.txt"), gbk::lit(";NPC\r\n卫士 0 0 20 5 0 12\r\n"));
        writeBytes(envir("MerChant.txt"), QByteArray());
        writeBytes(envir("StartPoint.txt"), gbk::lit("0 25 25\r\n"));
        writeBytes(envir("GuardList.txt"), gbk::lit("弓箭手 0 [33,5] : 4\r\n"));
        main = fixture.start();
        main->resize(1000, 700);
        main->show();
        main->action(ActionId::WorldMaps)->trigger();
        maps = main->features().world->mapWindow();
        QVERIFY(maps);
        QVERIFY(QTest::qWaitForWindowExposed(maps));
        waitForMap();
    }

    void commonTreeOpensTheMaps()
    {
        CommonTree* tree = main->features().versions->commonTree();
        QTreeWidgetItem* mapFolder = tree->itemAt(11);
        QCOMPARE(mapFolder->text(0), u8("Map(地图目录)"));
        QTreeWidgetItem* shortcut = mapFolder->parent()->child(mapFolder->parent()->indexOfChild(mapFolder) + 1);
        QCOMPARE(shortcut->text(0), u8("世界地图"));
        QCOMPARE(tree->itemAt(12)->text(0), u8("MonItems(爆率目录)")); // the fixed items keep their indexes
        maps->hide();
        tree->activate(shortcut);
        QVERIFY(maps->isVisible());
        QCOMPARE(main->features().world->mapWindow(), maps); // the same window, brought forward
    }

    void mapFileFromTheVersionTreeShowsItsMap()
    {
        // The cells are read on a worker: the call returns before they are in.
        QVERIFY(main->features().versions->openMapFile(fixture.version.path("Mir200/Map/3.MAP")));
        QCOMPARE(maps->shownMap(), 1);
        QVERIFY(maps->view()->loading());
        waitForMap();
        QCOMPARE(maps->view()->grid().width, 30);
        QVERIFY(!main->features().versions->openMapFile(fixture.version.path("Mir200/Map/none.map")));
        maps->mapList()->setCurrentItem(maps->mapList()->topLevelItem(0));
        QCOMPARE(maps->shownMap(), 0);
        waitForMap();
    }

    void listsMapsAndFiltersByPinyinInitials()
    {
        QTreeWidget* list = maps->mapList();
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(1), u8("比奇省"));
        QCOMPARE(list->topLevelItem(0)->text(2), u8("40×30"));
        QCOMPARE(list->topLevelItem(2)->text(2), u8("无地图文件"));
        const struct {
            const char* typed;
            bool shown[3];
        } cases[] = {{"bqs", {true, false, false}}, {"BQS", {true, false, false}}, {"盟重", {false, true, false}},
                     {"3", {false, true, false}}, {"d9", {false, false, true}}, {"", {true, true, true}}};
        for (const auto& c : cases) {
            maps->filterBox()->setText(u8(c.typed));
            for (int i = 0; i < 3; ++i)
                QVERIFY2(list->topLevelItem(i)->isHidden() != c.shown[i], c.typed);
        }
    }

    void hoverTellsTheCellAndWhatStandsThere()
    {
        QCOMPARE(maps->shownMap(), 0);
        move({10, 3});
        QTRY_VERIFY(maps->hoverLabel()->text().startsWith(u8("10,3  不可行走")));
        move({20, 5});
        QTRY_VERIFY(maps->hoverLabel()->text().startsWith(u8("20,5  可行走")));
        QVERIFY(maps->hoverLabel()->text().contains(u8("卫士")));
        move({31, 13}); // inside the spawn's range
        QVERIFY(maps->hoverLabel()->text().contains(u8("在 1 处刷怪范围内")));
        move({30, 12});
        QVERIFY(maps->hoverLabel()->text().contains(u8("鸡 ×10")));
        // The mask: a pixel a cell, walls, doors and open ground each in their colour.
        const QImage& mask = maps->view()->mask();
        QCOMPARE(mask.size(), QSize(40, 30));
        const QRgb ground = mask.pixel(20, 5), wall = mask.pixel(10, 3), door = mask.pixel(12, 25);
        QVERIFY(ground != wall && ground != door && wall != door);
        QCOMPARE(mask.pixel(10, 20), ground); // the wall ends at y = 19
        shoot(maps, "map_hover");
    }

    void zoomStaysBetweenFitAndEightTimesAndTheMouseWheelZoomsAboutThePointer()
    {
        MapView* view = maps->view();
        for (int i = 0; i < 6; ++i)
            view->zoomOut();
        QCOMPARE(view->scale(), view->minScale());
        for (int i = 0; i < 6; ++i)
            view->zoomIn();
        QCOMPARE(view->scale(), MapView::kMaxScale);
        // The cell under the pointer stays under it.
        view->setScale(2, view->rect().center());
        const QPointF pointer = view->cellCentre({20, 15});
        QWheelEvent wheel(pointer, view->mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QCOMPARE(view->scale(), 4.0);
        QCOMPARE(view->cellAt(pointer), QPoint(20, 15));
        // A drag on open ground pans a map bigger than the view.
        const QSize size = view->size();
        view->resize(200, 150);
        view->setScale(8, view->rect().center());
        const QPoint before = view->cellAt(view->rect().center());
        QTest::mousePress(view, Qt::LeftButton, {}, at({15, 10}));
        move({11, 10}, Qt::LeftButton);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at({11, 10}));
        QCOMPARE(view->cellAt(view->rect().center()), before + QPoint(4, 0));
        view->resize(size);
        view->fitToView();
    }

    void findingsOfTheShownMapAreListed()
    {
        QTRY_VERIFY(!maps->checkRunning());
        // The NPC has no script file: the one finding on map 0.
        QListWidget* findings = maps->findingList();
        QString all;
        for (int i = 0; i < findings->count(); ++i)
            all += findings->item(i)->text() + '\n';
        QVERIFY2(all.contains(u8("Npcs.txt 第 2 行")), qPrintable(all));
        QVERIFY2(!all.contains(u8("MonGen.txt")), qPrintable(all));
        // Activating a finding opens its line.
        QListWidgetItem* npc = findings->findItems(u8("Npcs.txt 第 2 行"), Qt::MatchStartsWith).value(0);
        QVERIFY(npc);
        emit findings->itemActivated(npc);
        QTRY_VERIFY(main->workspace()->currentPathText().endsWith(u8("Npcs.txt")));
        main->workspace()->closeCurrent();
    }

    // "检查世界" puts the world's findings into "检查结果", beside the script check's; a
    // double-click there goes to the line.
    void worldCheckFillsTheResultsPage()
    {
        main->action(ActionId::WorldCheck)->trigger();
        CheckPanel* panel = main->features().scriptEditor->checkPanel();
        QTRY_VERIFY(panel->rowCount() > 0);
        QString all;
        QAbstractItemModel* rows = panel->list()->model();
        for (int i = 0; i < rows->rowCount(); ++i)
            all += rows->index(i, 0).data().toString() + '\n';
        QVERIFY2(all.contains(u8("Npcs.txt:2")), qPrintable(all));
        QVERIFY2(all.contains(u8("MapInfo.txt")), qPrintable(all)); // D9 has no map file
        QModelIndex npc;
        for (int i = 0; i < rows->rowCount(); ++i)
            if (rows->index(i, 0).data().toString().contains(u8("Npcs.txt:2")))
                npc = rows->index(i, 0);
        QVERIFY(npc.isValid());
        emit panel->list()->doubleClicked(npc);
        QTRY_VERIFY(main->workspace()->currentPathText().endsWith(u8("Npcs.txt")));
        const int line = int(main->editor()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                 main->editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
        QCOMPARE(line, 1);
        main->workspace()->closeCurrent();
    }

    void clickOnAnNpcOpensItsLine()
    {
        QTest::mouseClick(maps->view(), Qt::LeftButton, {}, at({20, 5}));
        QTRY_VERIFY(main->workspace()->currentPathText().endsWith(u8("Npcs.txt")));
        const int line = int(main->editor()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                 main->editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
        QCOMPARE(line, 1); // 0-based: the second line
        main->workspace()->closeCurrent();
    }

    void linkIsFollowedAndAltLeftComesBack()
    {
        maps->activateWindow();
        QTest::mouseClick(maps->view(), Qt::LeftButton, {}, at({5, 25}));
        QCOMPARE(maps->shownMap(), 1);
        waitForMap();
        QCOMPARE(maps->view()->grid().width, 30);
        QVERIFY(maps->view()->rect().contains(at({15, 16})));
        shoot(maps, "map_followed");
        QTest::keyClick(maps, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(maps->shownMap(), 0);
        waitForMap();
        QVERIFY(!maps->goBack()); // nothing further back

        // A link into a map without a map file says so, and comes back the same way.
        QTest::mouseClick(maps->view(), Qt::LeftButton, {}, at({1, 28}));
        QCOMPARE(maps->shownMap(), 2);
        QVERIFY(!maps->view()->problem().isEmpty());
        QTest::keyClick(maps, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(maps->shownMap(), 0);
        waitForMap();
        QCOMPARE(maps->view()->grid().width, 40);
    }

    void dragSpawnRewritesItsLineAndUndoPutsItBack()
    {
        const QString path = envir("MonGen.txt");
        drag({30, 12}, {34, 20});
        QCOMPARE(readBytes(path), gbk::lit("0 34 20 鸡 3 10 1\r\n3 20 20 半兽人 5 10 1\r\n"));
        shoot(maps, "map_moved");
        QTest::keyClick(maps, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(readBytes(path), kMonGen);
        move({30, 12});
        QTRY_VERIFY(maps->hoverLabel()->text().contains(u8("鸡")));
    }

    void dragGuardKeepsItsLineForm()
    {
        const QString path = envir("GuardList.txt");
        const QByteArray before = readBytes(path);
        drag({33, 5}, {36, 8});
        QCOMPARE(readBytes(path), gbk::lit("弓箭手 0 [36,8] : 4\r\n"));
        maps->undoStack()->undo();
        QCOMPARE(readBytes(path), before);
    }

    void dropOnABlockedCellAsksFirst()
    {
        const QString path = envir("MonGen.txt");
        fixture.platform.setAnswers({Platform::Answer::No});
        const int asked = fixture.platform.messages().size();
        QVERIFY(!maps->moveMarker(0 + [&] {
            for (int i = 0; i < maps->view()->markers().size(); ++i)
                if (maps->view()->markers().at(i).kind == MapMarker::Spawn)
                    return i;
            return -1;
        }(), {10, 4}));
        QCOMPARE(fixture.platform.messages().size(), asked + 1);
        QVERIFY(fixture.platform.messages().last().text.contains(u8("不可行走")));
        QCOMPARE(readBytes(path), kMonGen);
    }

    void fileOpenInATabChangesAsADocument()
    {
        const QString path = envir("StartPoint.txt");
        main->workspace()->OpenInTab(path);
        const QByteArray before = readBytes(path);
        drag({25, 25}, {28, 27});
        QCOMPARE(readBytes(path), before); // the disk waits for the user's save
        const int n = main->workspace()->currentNumber();
        QVERIFY(main->workspace()->document(n).modified);
        QByteArray text(64, '\0');
        main->editor()->SendScintilla(QsciScintillaBase::SCI_GETTEXT, 64, text.data());
        QCOMPARE(QByteArray(text.constData()), QByteArray("0 28 27\r\n"));
        // The map window's undo changes the document back.
        maps->undoStack()->undo();
        main->editor()->SendScintilla(QsciScintillaBase::SCI_GETTEXT, 64, text.data());
        QCOMPARE(QByteArray(text.constData()), QByteArray("0 25 25\r\n"));
        shoot(main.get(), "main_after_move");
    }

    // A line of a world list in the editor offers its map through the editor's right-click
    // menu: the map is shown, centred on the line's cell; a line of a map the version does not
    // define says so; a line of another file offers nothing.
    void worldListLineShowsItsPlaceOnTheMap()
    {
        using B = QsciScintillaBase;
        QMenu* context = main->findChild<QMenu*>(u8("编辑框右键菜单"));
        QVERIFY(context);
        auto rightClickOnLine = [&](int line) -> QAction* {
            context->hide();
            CodeEditor* e = main->editor();
            const long pos = e->SendScintilla(B::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
            const QPoint point(int(e->SendScintilla(B::SCI_POINTXFROMPOSITION, 0ul, pos)) + 1,
                               int(e->SendScintilla(B::SCI_POINTYFROMPOSITION, 0ul, pos))
                                   + int(e->SendScintilla(B::SCI_TEXTHEIGHT, 0ul)) / 2);
            main->features().editCommands->onEditorRightClick(e->viewport()->mapToGlobal(point));
            for (QAction* action : context->actions()) {
                if (action->objectName() == QLatin1String("world.showOnMap"))
                    return action;
            }
            return nullptr;
        };

        maps->showMap(0);
        waitForMap();
        main->workspace()->OpenInTab(envir("MonGen.txt"));
        main->editor()->gotoPos(0); // the clicked line counts, not the caret's
        QAction* show = rightClickOnLine(1);
        QVERIFY(show);
        QCOMPARE(show->text(), u8("在地图上查看“3”"));
        shoot(context, "world_line_menu");
        context->hide();
        show->trigger();
        QCOMPARE(maps->shownMap(), 1);
        waitForMap();
        QVERIFY(maps->view()->scale() >= 4.0);
        QVERIFY(maps->view()->rect().contains(at({20, 20})));
        shoot(maps, "world_line_shown");
        main->workspace()->closeCurrent();

        writeBytes(envir("MapQuest.txt"), gbk::lit("D7 [101] 1 鸡 * QUEST\r\n"));
        main->workspace()->OpenInTab(envir("MapQuest.txt"));
        show = rightClickOnLine(0);
        QVERIFY(show);
        context->hide();
        show->trigger();
        QCOMPARE(maps->shownMap(), 1); // stays
        QVERIFY(main->statusBar()->currentMessage().contains(u8("D7")));
        main->workspace()->closeCurrent();

        const QString other = envir("QFunction-0.txt");
        writeBytes(other, "0 1 2 m 1 1 1\r\n");
        main->workspace()->OpenInTab(other);
        QVERIFY(!rightClickOnLine(0));
        context->hide();
        main->workspace()->closeCurrent();
        maps->showMap(0);
        waitForMap();
    }

    void cleanupTestCase()
    {
        fixture.platform.setAnswers({Platform::Answer::No, Platform::Answer::No});
        main->close();
        main.reset();
    }
};

QTEST_MAIN(MapWindowTest)
#include "mapwindow_guitest.moc"
