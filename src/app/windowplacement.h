// WindowPlacement: where the main window's tool windows (find, replace, word library, store,
// text tools, ...) open: where the user last left a window of that name, else over the middle
// of the main window, and always wholly on the screen. Every window the main window owns is
// placed when it is first shown; popups, tool tips and dialog boxes place themselves.
#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    explicit WindowPlacement(QWidget* mainWindow);

    // Looks after `widget` when it is a window of the main window, from its first showing on.
    void watch(QWidget* widget);

    // The top-left corner for a window frame of `frame` size that wants to stand at `wanted`,
    // moved just enough that the whole frame lies inside `screen` (its top-left corner when
    // the frame is bigger than the screen).
    static QPoint fitted(const QPoint& wanted, const QSize& frame, const QRect& screen);

    // Where the user left each window, by its objectName: kept in the session so the windows
    // open there again after a restart (still fitted to the screen of that run).
    const QHash<QString, QPoint>& places() const { return m_places; }
    void setPlaces(const QHash<QString, QPoint>& places) { m_places = places; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* window);

    QWidget* m_main;
    QHash<QString, QPoint> m_places; // by the window's objectName: where the user left it
};
