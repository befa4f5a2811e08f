/*
 * Draws one map's cell grid as a colour image with markers on top, and converts between view
 * points and cells through an origin and a scale. showMap bumps a generation counter, clears the
 * current map and sends the file read and mask build to the global thread pool. When the worker
 * finishes, the watcher hands the result to take, which drops it if a newer request has started,
 * then fits the map to the view and emits mapLoaded. Panning, zooming and centring all move
 * m_origin and end in clampOrigin. Press, move and release share the pressed index and the drag
 * and pan flags to tell a pan, a click and a drag apart; a drag only emits moveRequested and moves
 * nothing here.
 */
#include "app/mapview.h"

#include "common/u8.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

// Indexed by MapMarker::Kind, so the order must follow that enum: Npc, Spawn, Start, Guard, Link.
const QColor kMarkerColours[MapMarker::KindCount] = {
    QColor(30, 120, 255),   // NPC
    QColor(220, 40, 40),    // spawn
    QColor(20, 170, 60),    // start point
    QColor(150, 60, 200),   // guard
    QColor(255, 140, 0),    // link
};

} // namespace

MapView::MapView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u8("地图画面"));
    // Mouse tracking delivers move events with no button held, which keeps the hovered cell and
    // the hovered signal current.
    setMouseTracking(true);
    // paintEvent fills its whole damaged rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 200);
    setFocusPolicy(Qt::ClickFocus);
}

QImage MapView::MaskImage(const world::MapGrid& grid)
{
    // One RGB32 pixel per cell; the scan lines below are written as QRgb arrays, which matches
    // this format.
    QImage image(grid.width, grid.height, QImage::Format_RGB32);
    const QRgb walk = qRgb(232, 226, 208);
    const QRgb blocked = qRgb(64, 64, 70);
    const QRgb lowWall = qRgb(130, 130, 138); // cannot be walked, can be flown over
    const QRgb door = qRgb(170, 110, 50);
    // Cells are bytes stored row by row, width bytes to a row.
    const auto* cells = reinterpret_cast<const unsigned char*>(grid.cells.constData());
    for (int y = 0; y < grid.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const unsigned char* from = cells + qsizetype(y) * grid.width;
        for (int x = 0; x < grid.width; ++x) {
            const unsigned char f = from[x];
            // Flags are tested in priority order: Door wins over everything, then NoFly shows as
            // blocked, then NoWalk alone shows as low wall, else walkable. For example a cell with
            // both NoFly and NoWalk set draws as blocked.
            row[x] = (f & world::Door) ? door
                     : (f & world::NoFly) ? blocked
                     : (f & world::NoWalk) ? lowWall
                                           : walk;
        }
    }
    return image;
}

MapView::Loaded MapView::load(const QString& path)
{
    // Runs on a worker thread and touches no member. The mask is built only on an Ok read, so a
    // failed read leaves it null, which paintEvent takes as nothing to draw.
    Loaded loaded;
    loaded.layout = world::ReadMapFile(path, &loaded.grid);
    if (loaded.layout.status == world::MapStatus::Ok)
        loaded.mask = MaskImage(loaded.grid);
    return loaded;
}

void MapView::showMap(const QString& path)
{
    // Each call takes a new generation; a load started earlier carries the old number and take
    // ignores it.
    const int generation = ++m_generation;
    // The old map, markers and any press, drag or pan are dropped at once, so no input or paint
    // uses the old grid while the new one is read.
    m_grid = {};
    m_mask = {};
    m_markers.clear();
    m_pressed = -1;
    m_dragging = m_panning = false;
    // With no path nothing is read: the problem text is set and mapLoaded is emitted
    // synchronously, before this returns.
    if (path.isEmpty()) {
        m_loading = false;
        m_problem = u8("此地图没有地图文件");
        update();
        emit mapLoaded();
        return;
    }
    m_loading = true;
    m_problem.clear();
    update();
    // Shared between the worker lambda and this function, so the promise lives until the worker
    // has finished with it.
    auto promise = std::make_shared<QPromise<Loaded>>();
    // Parented to the view; its finished handler schedules its own deletion.
    auto* watcher = new QFutureWatcher<Loaded>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, path] {
        watcher->deleteLater();
        // result() is read only when a result was actually added.
        if (watcher->future().resultCount() > 0)
            take(generation, watcher->future().result(), path);
    });
    // The future is attached before the promise starts and before the worker runs, so the finished
    // signal cannot be missed.
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(load(path));
        promise->finish();
    });
}

void MapView::take(int generation, const Loaded& loaded, const QString& path)
{
    if (generation != m_generation)
        return; // another map was asked for meanwhile
    m_loading = false;
    // The problem text is recomputed for every accepted result, so a good load replaces an earlier
    // message.
    m_problem = world::MapProblem(loaded.layout, path);
    m_grid = loaded.grid;
    m_mask = loaded.mask;
    // Fitting comes after the grid is set, because the fitting scale depends on the grid's size.
    fitToView();
    emit mapLoaded();
}

void MapView::setMarkers(const QList<MapMarker>& markers)
{
    m_markers = markers;
    // A new list makes old indices meaningless, so the pressed marker and any drag in progress are
    // dropped.
    m_pressed = -1;
    m_dragging = false;
    update();
}

void MapView::setMarkerCell(int index, QPoint cell)
{
    // Out-of-range indices are ignored.
    if (index >= 0 && index < m_markers.size()) {
        m_markers[index].cell = cell;
        update();
    }
}

void MapView::setKindShown(MapMarker::Kind kind, bool shown)
{
    m_shown[kind] = shown;
    update();
}

double MapView::minScale() const
{
    // With no grid there is nothing to fit; 1.0 keeps the scale finite.
    if (m_grid.width <= 0 || m_grid.height <= 0)
        return 1.0;
    // The smaller ratio shows the whole map. A small map can't go below 1x, a big one down to the
    // whole map: a 1000×500 map in a 400×400 view gives min(0.4, 0.8) = 0.4.
    const double fit = std::min(double(width()) / m_grid.width, double(height()) / m_grid.height);
    return std::min(1.0, fit);
}

void MapView::setScale(double scale, QPointF anchor)
{
    scale = std::clamp(scale, minScale(), kMaxScale);
    // The cell under the anchor is taken at the old scale, then the origin is moved so that cell
    // sits at the anchor at the new scale. Example: origin (0,0), scale 1, anchor (100,100) gives
    // cell (100,100); at scale 2 the origin becomes (100,100) − (200,200) = (−100,−100), before
    // clamping.
    const QPointF cell = (anchor - m_origin) / m_scale;
    m_scale = scale;
    m_origin = anchor - cell * m_scale;
    clampOrigin();
    update();
}

void MapView::zoomIn()
{
    // Goes through setScale, so doubling or halving still stays within minScale and kMaxScale.
    setScale(m_scale * 2, rect().center());
}

void MapView::zoomOut()
{
    setScale(m_scale / 2, rect().center());
}

void MapView::fitToView()
{
    // Unlike minScale this may exceed 1: a small map is enlarged to fill the view, up to 8x. A
    // 100×50 map in a 600×400 view gets min(6, 8) = 6.
    m_scale = std::min(kMaxScale, std::max(minScale(), m_grid.width > 0
        ? std::min(double(width()) / m_grid.width, double(height()) / m_grid.height) : 1.0));
    m_origin = {(width() - m_grid.width * m_scale) / 2, (height() - m_grid.height * m_scale) / 2};
    clampOrigin();
    update();
}

void MapView::centreOn(QPoint cell)
{
    // Puts the cell's middle at the view's middle; the clamp then leaves a cell near the map's
    // edge off-centre.
    m_origin = QPointF(width() / 2.0, height() / 2.0) - (QPointF(cell) + QPointF(0.5, 0.5)) * m_scale;
    clampOrigin();
    update();
}

// A map smaller than the view stays centred; a bigger one cannot be pushed out of it.
void MapView::clampOrigin()
{
    // Each axis is clamped on its own, so a map can be centred one way and pannable the other.
    const double w = m_grid.width * m_scale, h = m_grid.height * m_scale;
    auto clamp = [](double origin, double size, double view) {
        if (size <= view)
            return (view - size) / 2;
        // Keeps the map covering the view: a map 1000 px wide in a 400 px view keeps origin x in
        // [−600, 0].
        return std::clamp(origin, view - size, 0.0);
    };
    m_origin = {clamp(m_origin.x(), w, width()), clamp(m_origin.y(), h, height())};
}

QPoint MapView::cellAt(QPointF pos) const
{
    const QPointF cell = (pos - m_origin) / m_scale;
    // floor rather than truncation, so a point just left of or above the map gives cell −1, not 0.
    return {int(std::floor(cell.x())), int(std::floor(cell.y()))};
}

QPointF MapView::cellCentre(QPoint cell) const
{
    return m_origin + (QPointF(cell) + QPointF(0.5, 0.5)) * m_scale;
}

double MapView::markerRadius() const
{
    // At least 3 px so markers stay visible when zoomed out; at 8x it is 4.8 px.
    return std::max(3.0, m_scale * 0.6);
}

int MapView::markerAt(QPointF pos) const
{
    // A marker counts within its radius plus 3 px; distances are compared squared.
    const double reach = markerRadius() + 3;
    int best = -1;
    double bestDistance = reach * reach;
    for (int i = 0; i < m_markers.size(); ++i) {
        const MapMarker& m = m_markers.at(i);
        if (!m_shown[m.kind])
            continue;
        const QPointF d = cellCentre(m.cell) - pos;
        const double distance = d.x() * d.x() + d.y() * d.y();
        // <= lets a later marker win a tie, so of markers on one cell the last in the list, the
        // one painted on top, is picked.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void MapView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor(40, 44, 52));
    // A null mask means loading, a failed read or no file; the text says which.
    if (m_mask.isNull()) {
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_loading ? u8("正在读取地图……") : m_problem);
        return;
    }
    // Only the cells in view are drawn: a repaint costs the view's size, not the map's.
    const QRectF target = QRectF(event->rect()) & QRectF(m_origin, QSizeF(m_grid.width, m_grid.height) * m_scale);
    if (!target.isEmpty()) {
        // The same area in cell units, so drawImage scales only that part of the
        // one-pixel-per-cell image.
        const QRectF source((target.topLeft() - m_origin) / m_scale, target.size() / m_scale);
        p.drawImage(target, m_mask, source);
    }
    p.setRenderHint(QPainter::Antialiasing);
    const double r = markerRadius();
    // Markers whose centre lies more than 40 radii outside the damaged rect are skipped.
    const QRectF visible = QRectF(event->rect()).adjusted(-r * 40, -r * 40, r * 40, r * 40);
    // Spawn areas first, all of them under every marker; a range reaching past the map's edge
    // covers only the map's cells.
    if (m_shown[MapMarker::Spawn]) {
        const QColor colour = kMarkerColours[MapMarker::Spawn];
        p.save();
        // Spawn squares are clipped both to the map and to the damaged rect.
        p.setClipRect(QRectF(m_origin, QSizeF(m_grid.width, m_grid.height) * m_scale) & QRectF(event->rect()));
        p.setPen(QPen(QColor(colour.red(), colour.green(), colour.blue(), 120), 1));
        p.setBrush(QColor(colour.red(), colour.green(), colour.blue(), 14));
        for (const MapMarker& m : m_markers) {
            if (m.kind != MapMarker::Spawn || m.range <= 0)
                continue;
            // A spawn with range r covers the square of 2r+1 cells around its cell; range 2 at
            // (10,10) spans cells 8 to 12 on each axis.
            const QRectF area(m_origin + QPointF(m.cell.x() - m.range, m.cell.y() - m.range) * m_scale,
                              QSizeF(2 * m.range + 1, 2 * m.range + 1) * m_scale);
            if (area.intersects(event->rect()))
                p.drawRect(area);
        }
        p.restore();
    }
    for (const MapMarker& m : m_markers) {
        if (!m_shown[m.kind])
            continue;
        const QPointF c = cellCentre(m.cell);
        if (!visible.contains(c))
            continue;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(kMarkerColours[m.kind]);
        // Links are squares, every other kind a circle, each in its kind's colour.
        if (m.kind == MapMarker::Link)
            p.drawRect(QRectF(c - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        else
            p.drawEllipse(c, r, r);
        if (m_scale >= 4 && !m.label.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(c + QPointF(r + 2, r / 2), m.label);
        }
    }
    // The drop preview appears only once the press has become a drag.
    if (m_dragging && m_pressed >= 0) {
        const QPointF c = cellCentre(m_dropCell);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawEllipse(c, r + 2, r + 2);
    }
    // The hovered cell is outlined only inside the map and from 2x; mouseMoveEvent repaints on
    // hover changes only at that scale too.
    if (m_grid.contains(m_hover.x(), m_hover.y()) && m_scale >= 2) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m_origin + QPointF(m_hover) * m_scale, QSizeF(m_scale, m_scale)));
    }
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    // Press point and origin are kept so a pan moves the map by the full offset from the press.
    m_pressPos = event->position();
    m_pressOrigin = m_origin;
    m_dragging = false;
    m_pressed = event->button() == Qt::LeftButton ? markerAt(event->position()) : -1;
    // A left press off any marker, or any middle press, pans; only the left button can pick a
    // marker.
    m_panning = m_pressed < 0 && (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton);
    if (m_panning)
        setCursor(Qt::ClosedHandCursor);
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint cell = cellAt(event->position());
    if (m_panning) {
        m_origin = m_pressOrigin + (event->position() - m_pressPos);
        clampOrigin();
        update();
    } else if (m_pressed >= 0 && m_markers.at(m_pressed).movable) {
        // The pointer must move 4 px (Manhattan length) before a press becomes a drag, so jitter
        // during a click does not drag.
        if (!m_dragging && (event->position() - m_pressPos).manhattanLength() >= 4)
            m_dragging = true;
        if (m_dragging) {
            m_dropCell = cell;
            update();
        }
    }
    // hovered fires only when the cell changes, including for cells outside the map, which may be
    // negative.
    if (cell != m_hover) {
        m_hover = cell;
        if (m_scale >= 2)
            update();
        emit hovered(cell);
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    // Copied before the state is reset, because every path below ends the press.
    const int pressed = m_pressed;
    const bool dragged = m_dragging;
    m_pressed = -1;
    m_dragging = false;
    if (m_panning) {
        m_panning = false;
        unsetCursor();
        return;
    }
    // A release of another button, or of a press not on a marker, does nothing.
    if (pressed < 0 || event->button() != Qt::LeftButton)
        return;
    // Repaints to remove the drop preview.
    update();
    if (!dragged) {
        // The modifiers are passed on so the receiver can treat Ctrl+click differently.
        emit markerClicked(pressed, event->modifiers());
        return;
    }
    const QPoint cell = cellAt(event->position());
    // The cell comes from the release point. Dropping onto the marker's own cell or outside the
    // map emits nothing; the marker moves only if the receiver calls setMarkerCell.
    if (cell != m_markers.at(pressed).cell && m_grid.contains(cell.x(), cell.y()))
        emit moveRequested(pressed, cell);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    // 120 units a notch, each notch doubling or halving the scale; smaller deltas give 0 steps in
    // integer division and do not zoom.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        setScale(m_scale * std::pow(2.0, steps), event->position());
    event->accept();
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A bigger view can raise minScale, so the scale is lifted to it and the origin re-clamped for
    // the new size.
    if (m_scale < minScale())
        m_scale = minScale();
    clampOrigin();
}
