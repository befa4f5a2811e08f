// MapView: one map of a version drawn as its walk mask (a cell a pixel at 1x, up to 8x, down to
// the whole map in the view), with the things the world lists place on it as markers. The mouse
// pans (a drag on the map), zooms (the wheel, about the pointer), says which cell it rests on,
// clicks markers and drags the movable ones to another cell. The map file is read and its mask
// built on a worker thread, so a big map never holds up the window.
#pragma once

#include "world/mapfile.h"
#include "world/worldplaces.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

struct MapMarker {
    enum Kind { Npc, Spawn, Start, Guard, Link, KindCount };
    Kind kind = Npc;
    QPoint cell;
    int range = 0;           // spawns: cells around the centre
    QString label;           // what the hover text and the zoomed-in map say
    QString path;            // the defining line
    int line = 0;
    bool movable = false;
    world::PlaceKind placeKind = world::PlaceKind::Npc;
    int record = -1;         // index into its list of the world
    QByteArray toMap;        // links: where they lead
    QPoint toCell;
};

class MapView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxScale = 8.0;

    explicit MapView(QWidget* parent = nullptr);

    // Starts reading the map file at `path`; mapLoaded follows (an empty path shows nothing).
    void showMap(const QString& path);
    bool loading() const { return m_loading; }
    const world::MapGrid& grid() const { return m_grid; }
    const QImage& mask() const { return m_mask; }
    // Why the map is not drawn (missing or unreadable file); empty when it is.
    const QString& problem() const { return m_problem; }

    void setMarkers(const QList<MapMarker>& markers);
    const QList<MapMarker>& markers() const { return m_markers; }
    void setMarkerCell(int index, QPoint cell);
    void setKindShown(MapMarker::Kind kind, bool shown);
    bool kindShown(MapMarker::Kind kind) const { return m_shown[kind]; }

    double scale() const { return m_scale; }
    double minScale() const;
    // Zooms keeping the cell under `anchor` (a point of the view) where it is.
    void setScale(double scale, QPointF anchor);
    void zoomIn();
    void zoomOut();
    void fitToView();
    void centreOn(QPoint cell);
    // The cell at a point of the view (it may lie outside the map) and the centre of a cell.
    QPoint cellAt(QPointF pos) const;
    QPointF cellCentre(QPoint cell) const;
    // The shown marker nearest to `pos` within reach, -1 when none.
    int markerAt(QPointF pos) const;

    // The mask of a map: walkable, blocked and door cells in their colours, a pixel a cell.
    static QImage MaskImage(const world::MapGrid& grid);

signals:
    void mapLoaded();
    void hovered(QPoint cell);
    void markerClicked(int index, Qt::KeyboardModifiers modifiers);
    void moveRequested(int index, QPoint cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Loaded {
        world::MapLayout layout;
        world::MapGrid grid;
        QImage mask;
    };
    static Loaded load(const QString& path);
    void take(int generation, const Loaded& loaded, const QString& path);
    void clampOrigin();
    double markerRadius() const;

    world::MapGrid m_grid;
    QImage m_mask;
    QString m_problem;
    bool m_loading = false;
    int m_generation = 0;
    QList<MapMarker> m_markers;
    bool m_shown[MapMarker::KindCount] = {true, true, true, true, true};
    double m_scale = 1.0;
    QPointF m_origin;         // where cell (0,0)'s corner is drawn
    QPoint m_hover{-1, -1};

    // The mouse: a press on a marker clicks or drags it; elsewhere it pans.
    int m_pressed = -1;
    bool m_dragging = false;
    bool m_panning = false;
    QPointF m_pressPos;
    QPointF m_pressOrigin;
    QPoint m_dropCell{-1, -1};
};
