// Opens the window "游戏数据库" of the current version from the menu "&T.版本工具" and from the
// common-operations tree. Each opening reads the tables afresh; the window deletes itself when
// closed. The tables' column layout comes back at the next start.
#pragma once

#include <QObject>

class AppServices;
class MainWindow;
class GameDbWindow;

class GameDbController : public QObject {
    Q_OBJECT
public:
    GameDbController(MainWindow& window, AppServices& services);

    // Opens a new window on the current version and returns it.
    GameDbWindow* open();

private:
    MainWindow& m_window;
    AppServices& m_services;
    bool m_headersLoaded = false; // the column layout of the last run is read at the first opening
};
