// SplitterBar: a bar between two panes that the user drags ("分隔条1", "分隔条2"). It follows
// the mouse while dragged and, when released, reports its old and new position along its axis;
// the window then sizes the panes and puts the bar where the layout says.
#pragma once

#include <QWidget>

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    // Vertical: a bar that moves left and right; horizontal: one that moves up and down.
    SplitterBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    // Position along the axis of movement (x of a vertical bar, y of a horizontal one).
    int position() const;

signals:
    void dragged(int oldPosition, int newPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    bool m_dragging = false;
    int m_startPosition = 0;
    int m_grabOffset = 0;
};
