// The first paint of a window, as something to wait for: the main window finishes its start-up
// after it, and the start-up benchmark (bench/startup_compare.sh) quits on it. The workbench and
// the minimal window it is compared with (bench/minimal_window.cpp) use this same piece.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

class AfterFirstPaint : public QObject {
public:
    // Calls `then` once, right after the first paint pass of `window` (any of its widgets
    // painting starts the pass; the call comes once the pass is over and the picture is out).
    static void call(QWidget* window, std::function<void()> then)
    {
        QCoreApplication::instance()->installEventFilter(new AfterFirstPaint(window, std::move(then)));
    }

    // With KORVANE_QUIT_AFTER_FIRST_PAINT set in the environment, the application quits right
    // after the first paint of `window`, so the start-up can be timed from outside as the whole
    // run of the process. Does nothing otherwise.
    static void quitIfAsked(QWidget* window)
    {
        if (!qEnvironmentVariableIsSet("KORVANE_QUIT_AFTER_FIRST_PAINT"))
            return;
        // Straight out: neither the work the window left for after its first paint nor the
        // tearing down is start-up.
        call(window, [] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] {
                if (m_window)
                    m_then();
                deleteLater();
            });
        }
        return false;
    }

private:
    AfterFirstPaint(QWidget* window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_then;
    bool m_seen = false;
};
