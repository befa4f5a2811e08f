// The first paint of a window, as something to wait for: the main window shows itself first and
// finishes its start-up (the editor, the documents, the features) right after it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class AfterFirstPaint : public QObject {
public:
    // Calls `then` once, right after the first paint pass of `window` (any of its widgets
    // painting starts the pass; the call comes once the pass is over and the picture is out).
    static void call(QWidget* window, std::function<void()> then)
    {
        QCoreApplication::instance()->installEventFilter(new AfterFirstPaint(window, std::move(then)));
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
