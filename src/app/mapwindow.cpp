/*
 * A window that lists a version's maps, shows the chosen one in a MapView with the world's places
 * as markers, lists check findings for it and moves places by dragging. setVersion loads the
 * world, reads only each map file's header for the size column, fills the list, shows the first
 * map and starts a background world check. mapLoaded from the view triggers buildMarkers; a click
 * on a link follows it and records a back step, while other clicks go to the openAt hook. A drag
 * becomes moveMarker, which rewrites the defining line through applyMove and pushes an undoable
 * MoveCommand; each successful move updates the in-memory record and the markers and restarts the
 * check, whose findings showFindings filters to lines about the shown map.
 */
#include "app/mapwindow.h"

#include "common/gbk.h"
#include "common/paths.h"
#include "common/pinyin.h"
#include "common/platform.h"
#include "common/u8.h"
#include "world/worldcheck.h"
#include "world/worldtext.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPromise>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QThreadPool>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>

namespace {

QString decoded(const QByteArray& gbkText)
{
    return gbk::decode(gbkText);
}

bool sameMap(const QByteArray& a, const QByteArray& b)
{
    // Map names are compared through world::text::Key on both sides, not as raw bytes.
    return world::text::Key(a) == world::text::Key(b);
}

// kPathRole and kMapRole share Qt::UserRole: the first is set only on finding items, the second
// only on map tree items.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;
constexpr int kMapRole = Qt::UserRole;

} // namespace

// One move of a thing on the map. The first redo is the move already made when it is pushed.
class MoveCommand : public QUndoCommand {
public:
    MoveCommand(MapWindow* window, const MapMarker& marker, QPoint from, QPoint to)
        : m_window(window), m_marker(marker), m_from(from), m_to(to)
    {
        setText(u8("移动 %1").arg(marker.label));
    }
    void redo() override
    {
        // QUndoStack::push calls redo once; moveMarker has already made the move, so that first
        // call is skipped and only later redos rewrite the line.
        if (m_first) {
            m_first = false;
            return;
        }
        m_window->applyMove(m_marker, m_from, m_to);
    }
    // Moves from m_to back to m_from, so the line must still hold the new coordinates.
    void undo() override { m_window->applyMove(m_marker, m_to, m_from); }

private:
    MapWindow* m_window;
    // A copy, so undo still has the path, line, kind and record after the view's marker list is
    // rebuilt.
    MapMarker m_marker;
    QPoint m_from, m_to;
    bool m_first = true;
};

MapWindow::MapWindow(Platform& platform, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform), m_hooks(std::move(hooks))
{
    setObjectName(u8("地图"));
    setWindowTitle(u8("地图"));
    resize(1100, 700);
    // Parented to the window, so commands holding m_window live no longer than it does.
    m_undo = new QUndoStack(this);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(u8("地图过滤"));
    m_filter->setPlaceholderText(u8("地图名、标题或拼音首字母"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(u8("地图列表"));
    m_list->setHeaderLabels({u8("地图"), u8("标题"), u8("大小")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(false);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_filter);
    leftLayout->addWidget(m_list);

    m_view = new MapView(this);
    m_title = new QLabel(this);
    m_title->setObjectName(u8("地图标题"));
    m_hover = new QLabel(this);
    m_hover->setObjectName(u8("悬停信息"));
    m_hover->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long text is cut at the window's edge instead of widening the window.
    m_hover->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* bar = new QHBoxLayout;
    // Indexed by MapMarker::Kind, in the same order as the view's colours.
    static const char* const kKindNames[MapMarker::KindCount] = {"NPC", "刷怪", "出生点", "守卫", "连接点"};
    for (int k = 0; k < MapMarker::KindCount; ++k) {
        auto* box = new QCheckBox(u8(kKindNames[k]), this);
        box->setObjectName(u8("显示") + u8(kKindNames[k]));
        // Checked at start to match the view, which shows every kind by default.
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this,
                [this, k](bool on) { m_view->setKindShown(MapMarker::Kind(k), on); });
        m_kinds[k] = box;
        bar->addWidget(box);
    }
    bar->addStretch();
    // Each button is wired straight to a MapView slot through its member pointer.
    for (const auto& [name, slot] : {std::pair{"放大", &MapView::zoomIn}, std::pair{"缩小", &MapView::zoomOut},
                                     std::pair{"适合窗口", &MapView::fitToView}}) {
        auto* button = new QPushButton(u8(name), this);
        button->setObjectName(u8(name));
        connect(button, &QPushButton::clicked, m_view, slot);
        bar->addWidget(button);
    }
    auto* centre = new QWidget(this);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->addWidget(m_title);
    centreLayout->addLayout(bar);
    centreLayout->addWidget(m_view, 1);
    centreLayout->addWidget(m_hover);

    m_findings = new QListWidget(this);
    m_findings->setObjectName(u8("世界检查结果"));
    m_findings->setWordWrap(true);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(centre);
    split->addWidget(m_findings);
    // Only the map column grows when the window is resized.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 560, 280});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);

    connect(m_filter, &QLineEdit::textChanged, this, &MapWindow::applyFilter);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Skipped when the item is already the shown map, so showMap setting the current item does
        // not reload it.
        if (item && item->data(0, kMapRole).toInt() != m_map)
            showMap(item->data(0, kMapRole).toInt());
    });
    // The view's showMap clears its markers, so they are rebuilt each time a map finishes loading.
    connect(m_view, &MapView::mapLoaded, this, &MapWindow::buildMarkers);
    connect(m_view, &MapView::hovered, this, &MapWindow::showHover);
    connect(m_view, &MapView::markerClicked, this, &MapWindow::markerClicked);
    connect(m_view, &MapView::moveRequested, this, &MapWindow::moveMarker);
    connect(m_findings, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Summary items carry no path, so activating them opens nothing.
        if (m_hooks.openAt && !item->data(kPathRole).toString().isEmpty())
            m_hooks.openAt(item->data(kPathRole).toString(), item->data(kLineRole).toInt());
    });

    auto* back = new QAction(this);
    // Alt+Left steps back along followed links.
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    back->setShortcutContext(Qt::WindowShortcut);
    connect(back, &QAction::triggered, this, &MapWindow::goBack);
    addAction(back);
    QAction* undo = m_undo->createUndoAction(this, u8("撤销移动"));
    undo->setObjectName(QStringLiteral("map.undo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WindowShortcut);
    addAction(undo);
    QAction* redo = m_undo->createRedoAction(this, u8("重做移动"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setShortcutContext(Qt::WindowShortcut);
    addAction(redo);
}

void MapWindow::setVersion(const QString& versionPath)
{
    m_versionPath = versionPath;
    m_world = world::LoadWorld(versionPath);
    // Back steps, undo commands and the map index refer to the old world, so they are dropped.
    m_back.clear();
    m_undo->clear();
    m_map = -1;
    m_sizes.clear();
    // Only the headers are read here; a map's cells are read when it is shown.
    for (const QString& path : m_world.mapPaths) {
        const world::MapFile file(path);
        // An invalid QSize marks a map whose file is missing or unreadable; fillList shows that in
        // the size column.
        m_sizes.append(file.layout().status == world::MapStatus::Ok
                           ? QSize(file.layout().width, file.layout().height)
                           : QSize());
    }
    fillList();
    // A refused world shows its reason as the title and an empty view; otherwise the first map, if
    // any, is shown.
    if (!m_world.refusal.isEmpty()) {
        m_title->setText(m_world.refusal);
        m_view->showMap(QString());
    } else if (!m_world.mapInfo.maps.isEmpty()) {
        showMap(0);
    }
    // The check starts in either case.
    startCheck();
}

void MapWindow::fillList()
{
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_world.mapInfo.maps.size(); ++i) {
        const world::MapDef& def = m_world.mapInfo.maps.at(i);
        // value() gives an invalid size when m_sizes has no entry for this index.
        const QSize size = m_sizes.value(i);
        auto* item = new QTreeWidgetItem({decoded(def.name), decoded(def.title),
                                          size.isValid() ? u8("%1×%2").arg(size.width()).arg(size.height())
                                                         : u8("无地图文件")});
        // Column 0 holds the map's index, which stays right however the filter hides rows.
        item->setData(0, kMapRole, i);
        // What the filter matches: name, title and the title's pinyin initials, lower case.
        item->setData(1, kMapRole,
                      (decoded(def.name) + QLatin1Char('\n') + decoded(def.title) + QLatin1Char('\n')
                       + QString::fromLatin1(pinyin::PinyinInitials(def.title)))
                          .toLower());
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    m_list->resizeColumnToContents(0);
    // Reapplies the current filter text to the new rows.
    applyFilter();
}

void MapWindow::applyFilter()
{
    const QString wanted = m_filter->text().trimmed().toLower();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // Plain substring match on lower-cased text; an empty filter shows every row.
        item->setHidden(!wanted.isEmpty() && !item->data(1, kMapRole).toString().contains(wanted));
    }
}

bool MapWindow::showMap(int map)
{
    // An out-of-range index changes nothing and returns false.
    if (map < 0 || map >= m_world.mapInfo.maps.size())
        return false;
    m_map = map;
    const world::MapDef& def = m_world.mapInfo.maps.at(map);
    m_title->setText(u8("%1 %2  (%3 第 %4 行)")
                         .arg(decoded(def.name), decoded(def.title), def.path)
                         .arg(def.line));
    // Keeps the list selection in step when the map was reached by a link or goBack; the list's
    // handler then sees m_map already set and does not reload.
    if (QTreeWidgetItem* item = m_list->topLevelItem(map); item && m_list->currentItem() != item)
        m_list->setCurrentItem(item);
    m_hover->clear();
    // value() gives an empty path for an index without one, which the view shows as no map file.
    m_view->showMap(m_world.mapPaths.value(map));
    // Findings are refiltered at once; markers follow later, on mapLoaded.
    showFindings();
    return true;
}

bool MapWindow::showMapFile(const QString& path)
{
    const QString wanted = paths::native(path);
    for (int i = 0; i < m_world.mapPaths.size(); ++i) {
        // Maps without a file are skipped; paths are compared with native separators and without
        // case, and the first match is shown.
        if (!m_world.mapPaths.at(i).isEmpty()
            && QDir::toNativeSeparators(m_world.mapPaths.at(i)).compare(wanted, Qt::CaseInsensitive) == 0)
            return showMap(i);
    }
    return false;
}

void MapWindow::buildMarkers()
{
    QList<MapMarker> markers;
    // With no map chosen the view gets an empty list.
    if (m_map < 0) {
        m_view->setMarkers(markers);
        return;
    }
    const QByteArray name = m_world.mapInfo.maps.at(m_map).name;
    // Fields every placed record shares; record is the index in its own list, which applyMove uses
    // to update it.
    auto base = [](MapMarker::Kind kind, const world::Placed& p, int record) {
        MapMarker m;
        m.kind = kind;
        m.cell = QPoint(p.x, p.y);
        m.path = p.path;
        m.line = p.line;
        m.record = record;
        return m;
    };
    // NPCs and merchants share the NPC kind and colour; placeKind tells them apart and picks the
    // list and line format when one is moved.
    for (int i = 0; i < m_world.npcs.records.size(); ++i) {
        const world::Npc& n = m_world.npcs.records.at(i);
        if (!sameMap(n.map, name))
            continue;
        MapMarker m = base(MapMarker::Npc, n, i);
        m.label = decoded(n.name);
        m.movable = true;
        m.placeKind = world::PlaceKind::Npc;
        markers.append(m);
    }
    for (int i = 0; i < m_world.merchants.records.size(); ++i) {
        const world::Merchant& n = m_world.merchants.records.at(i);
        if (!sameMap(n.map, name))
            continue;
        MapMarker m = base(MapMarker::Npc, n, i);
        m.label = decoded(n.name);
        m.movable = true;
        m.placeKind = world::PlaceKind::Merchant;
        markers.append(m);
    }
    for (int i = 0; i < m_world.spawns.records.size(); ++i) {
        const world::Spawn& s = m_world.spawns.records.at(i);
        if (!sameMap(s.map, name))
            continue;
        MapMarker m = base(MapMarker::Spawn, s, i);
        m.label = u8("%1 ×%2").arg(decoded(s.monster)).arg(s.count);
        m.range = s.range;
        m.movable = true;
        m.placeKind = world::PlaceKind::Spawn;
        markers.append(m);
    }
    for (int i = 0; i < m_world.starts.records.size(); ++i) {
        const world::StartPoint& s = m_world.starts.records.at(i);
        if (!sameMap(s.map, name))
            continue;
        MapMarker m = base(MapMarker::Start, s, i);
        m.label = u8("出生点");
        m.movable = true;
        m.placeKind = world::PlaceKind::StartPoint;
        markers.append(m);
    }
    for (int i = 0; i < m_world.guards.records.size(); ++i) {
        const world::Guard& g = m_world.guards.records.at(i);
        if (!sameMap(g.map, name))
            continue;
        MapMarker m = base(MapMarker::Guard, g, i);
        m.label = decoded(g.name);
        m.movable = true;
        m.placeKind = world::PlaceKind::Guard;
        markers.append(m);
    }
    // Only links leaving this map are shown, and they stay fixed since movable keeps its default
    // false.
    for (int i = 0; i < m_world.mapInfo.links.size(); ++i) {
        const world::MapLink& l = m_world.mapInfo.links.at(i);
        if (!sameMap(l.fromMap, name))
            continue;
        MapMarker m;
        m.kind = MapMarker::Link;
        m.cell = QPoint(l.fromX, l.fromY);
        m.path = l.path;
        m.line = l.line;
        m.record = i;
        m.toMap = l.toMap;
        m.toCell = QPoint(l.toX, l.toY);
        m.label = u8("→ %1 %2,%3").arg(decoded(l.toMap)).arg(l.toX).arg(l.toY);
        markers.append(m);
    }
    m_view->setMarkers(markers);
}

void MapWindow::showHover(QPoint cell)
{
    const world::MapGrid& grid = m_view->grid();
    if (!grid.contains(cell.x(), cell.y())) {
        m_hover->clear();
        return;
    }
    // Walkability is reported from NoWalk alone.
    const unsigned char flags = grid.at(cell.x(), cell.y());
    QString text = u8("%1,%2  %3").arg(cell.x()).arg(cell.y()).arg(
        (flags & world::NoWalk) ? u8("不可行走") : u8("可行走"));
    if (flags & world::Door)
        text += u8("  门");
    // Labels of shown markers on this cell are added; shown spawns elsewhere count when the cell
    // is within range on both axes. A spawn at (10,10) with range 2 counts for (12,8) but not for
    // (13,10).
    int inRange = 0;
    for (const MapMarker& m : m_view->markers()) {
        if (!m_view->kindShown(m.kind))
            continue;
        if (m.cell == cell)
            text += u8("  |  ") + m.label;
        else if (m.kind == MapMarker::Spawn && qAbs(m.cell.x() - cell.x()) <= m.range
                 && qAbs(m.cell.y() - cell.y()) <= m.range)
            ++inRange;
    }
    if (inRange > 0)
        text += u8("  |  在 %1 处刷怪范围内").arg(inRange);
    m_hover->setText(text);
}

void MapWindow::markerClicked(int index, Qt::KeyboardModifiers modifiers)
{
    // The index comes from the view's own signal, so it is within its list.
    const MapMarker& m = m_view->markers().at(index);
    // A plain click on a link follows it; Ctrl+click opens its defining line like any other
    // marker.
    if (m.kind == MapMarker::Link && !(modifiers & Qt::ControlModifier)) {
        const int target = m_world.mapIndex(m.toMap);
        if (target < 0) {
            m_hover->setText(u8("连接的地图未定义：") + decoded(m.toMap));
            return;
        }
        // Saves the map being left, the cell at the view's centre and the scale, for goBack.
        m_back.append({m_map, m_view->cellAt(m_view->rect().center()), m_view->scale()});
        showMapAt(target, m.toCell);
        return;
    }
    if (m_hooks.openAt)
        m_hooks.openAt(m.path, m.line);
}

bool MapWindow::showMapAt(int map, QPoint cell)
{
    if (map < 0 || map >= m_world.mapInfo.maps.size())
        return false;
    // The map's cells arrive from the worker; centre on the cell once they do (connected
    // first: a map without a file is "loaded" at once).
    connect(m_view, &MapView::mapLoaded, this, [this, cell] {
        // Zooms to at least 4x before centring, since centreOn places the cell using the current
        // scale.
        m_view->setScale(std::max(m_view->scale(), 4.0), m_view->rect().center());
        m_view->centreOn(cell);
    }, Qt::SingleShotConnection);
    return showMap(map);
}

bool MapWindow::goBack()
{
    if (m_back.isEmpty())
        return false;
    const Place place = m_back.takeLast();
    // Scale first, then centre, once the earlier map has loaded; again a one-shot connection made
    // before showMap.
    connect(m_view, &MapView::mapLoaded, this, [this, place] {
        m_view->setScale(place.scale, m_view->rect().center());
        m_view->centreOn(place.centre);
    }, Qt::SingleShotConnection);
    // m_back is cleared in setVersion, so a saved index belongs to the current world.
    showMap(place.map);
    return true;
}

bool MapWindow::moveMarker(int index, QPoint cell)
{
    if (index < 0 || index >= m_view->markers().size())
        return false;
    // A copy: applyMove changes the view's list, and the command pushed afterwards needs the old
    // cell.
    const MapMarker marker = m_view->markers().at(index);
    const world::MapGrid& grid = m_view->grid();
    if (!marker.movable || !grid.contains(cell.x(), cell.y()))
        return false;
    // A non-walkable target needs a Yes; any other answer cancels the move.
    if ((grid.at(cell.x(), cell.y()) & world::NoWalk)
        && m_platform.message(u8("%1,%2 不可行走，仍要把 %3 移到这里吗？").arg(cell.x()).arg(cell.y()).arg(marker.label),
                              u8("移动"), Platform::Buttons::YesNo, Platform::Icon::Question, this)
               != Platform::Answer::Yes)
        return false;
    // Applied before the push; the command's first redo skips it.
    if (!applyMove(marker, marker.cell, cell))
        return false;
    m_undo->push(new MoveCommand(this, marker, marker.cell, cell));
    return true;
}

bool MapWindow::applyMove(const MapMarker& marker, QPoint from, QPoint to)
{
    const world::PlaceKind kind = marker.placeKind;
    bool ok = false;
    QString error;
    // Rewrites a line holding the old coordinates into one with the new ones, in this kind's
    // format.
    const LineEdit edit = [kind, from, to](const QByteArray& line) { return world::MovedLine(line, kind, from, to); };
    // When the hook reports it handled the line, its ok decides success; otherwise the file itself
    // is rewritten by MoveInFile, which fills error on failure.
    if (m_hooks.editOpenDocument && m_hooks.editOpenDocument(marker.path, marker.line, edit, &ok)) {
        if (!ok)
            error = u8("打开的文档第 %1 行的坐标不再是 %2,%3：").arg(marker.line).arg(from.x()).arg(from.y()) + marker.path;
    } else {
        ok = world::MoveInFile(marker.path, marker.line, kind, from, to, &error);
    }
    // On failure a warning shows and nothing in memory changes, so moveMarker pushes no command.
    if (!ok) {
        m_platform.message(error, u8("移动"), Platform::Buttons::Ok, Platform::Icon::Warning, this);
        return false;
    }
    // The record keeps the new place, so the map shows it when it is shown again.
    auto place = [&](auto& list) {
        // A record index outside its list is skipped.
        if (marker.record >= 0 && marker.record < list.records.size()) {
            list.records[marker.record].x = to.x();
            list.records[marker.record].y = to.y();
        }
    };
    switch (kind) {
    case world::PlaceKind::Spawn: place(m_world.spawns); break;
    case world::PlaceKind::Merchant: place(m_world.merchants); break;
    case world::PlaceKind::Npc: place(m_world.npcs); break;
    case world::PlaceKind::StartPoint: place(m_world.starts); break;
    case world::PlaceKind::Guard: place(m_world.guards); break;
    }
    const QList<MapMarker>& markers = m_view->markers();
    // Every marker from the same path and line moves, not just the dragged one.
    for (int i = 0; i < markers.size(); ++i) {
        if (markers.at(i).path == marker.path && markers.at(i).line == marker.line)
            m_view->setMarkerCell(i, to);
    }
    // Also confirms the move in the hover line until the pointer moves to another cell.
    m_hover->setText(u8("已移到 %1,%2：%3 第 %4 行").arg(to.x()).arg(to.y()).arg(marker.path).arg(marker.line));
    // The findings may have changed with the place (a move onto a wall, or off it).
    startCheck();
    return true;
}

void MapWindow::startCheck()
{
    // Same generation scheme as the view's loading: a result from an older check is ignored.
    const int generation = ++m_checkGeneration;
    m_allFindings.clear();
    m_checkSummary.clear();
    // The findings list shows the running line until the result arrives.
    m_checkRunning = true;
    showFindings();
    auto promise = std::make_shared<QPromise<world::WorldCheck>>();
    auto* watcher = new QFutureWatcher<world::WorldCheck>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A stale or empty result leaves m_checkRunning set for the newer check.
        if (generation != m_checkGeneration || watcher->future().resultCount() == 0)
            return;
        const world::WorldCheck check = watcher->future().result();
        m_allFindings = check.findings;
        m_checkSummary = world::WorldSummary(check);
        m_checkRunning = false;
        showFindings();
        emit checkFinished();
    });
    watcher->setFuture(promise->future());
    promise->start();
    // The worker gets a copy of the version path, not the window's world, and reads no member.
    const QString version = m_versionPath;
    QThreadPool::globalInstance()->start([promise, version] {
        promise->addResult(world::CheckWorld(version));
        promise->finish();
    });
}

void MapWindow::showFindings()
{
    m_findings->clear();
    // While a check runs only the running line is shown.
    if (m_checkRunning) {
        m_findings->addItem(u8("正在检查……"));
        return;
    }
    if (m_map < 0)
        return;
    // A finding belongs to the shown map when its line defines the map or places something on it.
    const QByteArray name = m_world.mapInfo.maps.at(m_map).name;
    // (path, line) pairs of every line that defines this map, places a record on it, or links from
    // or to it.
    QSet<QPair<QString, int>> lines;
    const world::MapDef& def = m_world.mapInfo.maps.at(m_map);
    lines.insert({def.path, def.line});
    auto add = [&](const auto& list) {
        for (const auto& r : list.records)
            if (sameMap(r.map, name))
                lines.insert({r.path, r.line});
    };
    add(m_world.spawns);
    add(m_world.merchants);
    add(m_world.npcs);
    add(m_world.guards);
    add(m_world.starts);
    for (const world::MapLink& l : m_world.mapInfo.links)
        if (sameMap(l.fromMap, name) || sameMap(l.toMap, name))
            lines.insert({l.path, l.line});
    int shown = 0;
    // A finding shows only when both its path and its line match exactly.
    for (const filework::Finding& f : m_allFindings) {
        if (!lines.contains({f.path, f.line}))
            continue;
        auto* item = new QListWidgetItem(
            u8("%1 第 %2 行：%3").arg(QFileInfo(f.path).fileName()).arg(f.line).arg(f.message), m_findings);
        item->setData(kPathRole, f.path);
        item->setData(kLineRole, f.line);
        item->setToolTip(f.path);
        // Errors in red, every other severity in amber.
        item->setForeground(f.severity == filework::Finding::Severity::Error ? QColor(190, 0, 0) : QColor(150, 100, 0));
        ++shown;
    }
    // Created after the loop so the count is known, then moved to the top row.
    auto* summary = new QListWidgetItem(shown == 0 ? u8("此地图没有发现问题") : u8("此地图 %1 个问题").arg(shown), m_findings);
    summary->setToolTip(m_checkSummary);
    m_findings->insertItem(0, m_findings->takeItem(m_findings->row(summary)));
    // The whole-world summary, when there is one, goes at the bottom.
    if (!m_checkSummary.isEmpty())
        m_findings->addItem(m_checkSummary);
}
