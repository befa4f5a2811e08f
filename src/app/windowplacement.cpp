/*
 * Positions the main window's top-level windows once, at their first Show, and remembers where the
 * user leaves each one by objectName. watch installs this object as an event filter; eventFilter
 * calls place on the first Show and records positions on Move and Hide. place takes the remembered
 * point or the main window's centre, finds the screen under the frame's centre and clamps with
 * fitted. m_places is the shared state, also read and replaced through places and setPlaces.
 */
#include "app/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// A window's frame before the system has drawn one: its borders and title bar.
const QSize kFrameAllowance(16, 40);

// Only top-level windows of type Window or Tool count; dialogs, popups and tool tips fall through
// and keep their own placement.
bool isToolWindow(const QWidget* widget)
{
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Tool;
}

} // namespace

WindowPlacement::WindowPlacement(QWidget* mainWindow) : QObject(mainWindow), m_main(mainWindow) {}

void WindowPlacement::watch(QWidget* widget)
{
    if (widget && widget != m_main)
        widget->installEventFilter(this);
}

QPoint WindowPlacement::fitted(const QPoint& wanted, const QSize& frame, const QRect& screen)
{
    QPoint at = wanted;
    // Right and bottom are clamped first so that, on a frame bigger than the screen, the later
    // left and top clamps win. Example: screen 0..1919, frame width 800, wanted x 1500 gives
    // min(1500, 1920 - 800) = 1120.
    at.setX(qMin(at.x(), screen.right() + 1 - frame.width()));
    at.setY(qMin(at.y(), screen.bottom() + 1 - frame.height()));
    at.setX(qMax(at.x(), screen.left()));
    at.setY(qMax(at.y(), screen.top()));
    return at;
}

void WindowPlacement::place(QWidget* window)
{
    QSize size = window->size();
    // A window that has never been resized still has its default size, so its size hint, grown to
    // at least its minimum, predicts the size it will show at.
    if (!window->testAttribute(Qt::WA_Resized))
        size = window->sizeHint().expandedTo(window->minimumSize());
    const QSize frame = size + kFrameAllowance;
    const QString name = window->objectName();
    const QRect main = m_main->frameGeometry();
    QPoint wanted = main.center() - QPoint(frame.width() / 2, frame.height() / 2);
    if (!name.isEmpty() && m_places.contains(name))
        wanted = m_places.value(name);
    // The screen is picked by the frame's centre point; when that centre is on no screen, the main
    // window's screen is used.
    QScreen* screen = QGuiApplication::screenAt(wanted + QPoint(frame.width() / 2, frame.height() / 2));
    if (!screen)
        screen = m_main->screen();
    if (!screen)
        return;
    window->move(fitted(wanted, frame, screen->availableGeometry()));
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !isToolWindow(window))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        // Each window is placed only once: later shows leave it where it stands.
        if (!window->property("korvanePlaced").toBool()) {
            window->setProperty("korvanePlaced", true);
            place(window);
        }
        break;
    case QEvent::Move:
    case QEvent::Hide:
        // Where the user leaves it is where the next one opens, in this run and the next.
        if (window->isVisible() && !window->objectName().isEmpty())
            m_places.insert(window->objectName(), window->pos());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_windowplacement.cpp"
