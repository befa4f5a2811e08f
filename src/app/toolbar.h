// MainToolBar "工具条1": 25 positions (separators at 2, 7, 11, 16, 19, 21 and 23). Most
// buttons trigger the menu action of the same command; "使用词库" (checkable, shown greyed
// while off) and "管理词库" are actions of their own, wired by their feature.
#pragma once

#include "app/menus.h"

#include <QToolBar>

class QMainWindow;

class MainToolBar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int kPositions = 27;

    // Needs the window's menu actions in `actions` already; adds its own buttons' actions.
    // The buttons have no pictures until loadIcons.
    MainToolBar(QMainWindow* window, ActionTable& actions);

    // Gives every button its picture: the icon theme's when there is one, else Qt's own.
    // Looking them up and drawing them is a good part of the start-up, so the window does it
    // once it has shown.
    void loadIcons();

    // The action at a position (a separator's action for 2, 7, ...).
    QAction* at(int position) const;
};
