// Opens the window "游戏数据库" of the current version from the menu "&T.版本工具" and from the
// common-operations tree. Each opening reads the tables afresh; the window deletes itself when
// closed.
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
};
