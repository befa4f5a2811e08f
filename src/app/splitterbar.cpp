/*
 * Implements a drag bar that follows the mouse along one axis and emits dragged(old, new) when the
 * left button is released. A press records the bar's start position and where within the bar it
 * was grabbed; each move places the bar so that grab point stays under the cursor.
 */
#include "app/splitterbar.h"

#include <QMouseEvent>
#include <QPainter>

SplitterBar::SplitterBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation)
{
    // A vertical bar moves left and right, hence the horizontal split cursor.
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    // paintEvent fills the whole rectangle, so Qt need not paint a background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int SplitterBar::position() const
{
    return m_orientation == Qt::Vertical ? x() : y();
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_startPosition = position();
    const QPoint p = event->position().toPoint();
    // Grabbing 3 pixels into the bar and moving the cursor to parent x 250 puts the bar at 247, so
    // it does not jump under the cursor.
    m_grabOffset = m_orientation == Qt::Vertical ? p.x() : p.y();
    // Raised so the bar is drawn above the panes while it is dragged.
    raise();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint inParent = mapToParent(event->position().toPoint());
    if (m_orientation == Qt::Vertical)
        move(inParent.x() - m_grabOffset, y());
    else
        move(x(), inParent.y() - m_grabOffset);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // Applies the release point so the reported end is where the button was let go.
    mouseMoveEvent(event);
    m_dragging = false;
    const int end = position();
    // Report even a release where it started: the drag rules decide what that means.
    emit dragged(m_startPosition, end);
}

void SplitterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    if (m_orientation == Qt::Vertical)
        painter.drawLine(width() - 1, 0, width() - 1, height());
    else
        painter.drawLine(0, height() - 1, width(), height() - 1);
}
