// FindWidgets: the part the find window "查找…" and the replace window "替换…" have in common,
// so both show and read it the same way: the search box with its label and history, and the
// direction group. The widgets belong to the window; they are made in two steps so each window
// keeps its own tab order.
#pragma once

#include "editor/findsearch.h"

#include <QString>
#include <QStringList>
#include <Qt>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

class FindWidgets {
public:
    // The label "查找内容：" and the editable box "组合框_查找内容", filled with `history`
    // (oldest first).
    void createSearchBox(QWidget* window, const QStringList& history);
    // Enter in the search box clicks `button` (the window's search).
    void searchOnEnter(QAbstractButton* button);
    // The group "方向" with "向上" and "向下"; down is chosen.
    void createDirectionBox(QWidget* window);

    QLabel* searchLabel() const { return m_searchLabel; }
    QComboBox* searchBox() const { return m_searchBox; }
    QGroupBox* directionBox() const { return m_directionBox; }

    QString searchText() const;
    void setSearchText(const QString& text);
    // Adds to the drop-down list without touching what is typed in the box.
    void addToHistory(const QString& text);
    findsearch::Direction direction() const;

private:
    QLabel* m_searchLabel = nullptr;
    QComboBox* m_searchBox = nullptr;
    QGroupBox* m_directionBox = nullptr;
    QRadioButton* m_down = nullptr;
};

// The flags of both tool windows: on top of the others, fixed size, a close button only.
Qt::WindowFlags findToolWindowFlags();

// Titles a tool window (its objectName is the title) and deletes it when closed.
void setUpFindToolWindow(QWidget* window, const QString& title);

// While `button` has the keyboard focus, the letter `key` clicks it (the "(F)" and "(D)" of the
// button captions).
void clickOnKey(QAbstractButton* button, int key);

// Puts a tool window on top of the others, or takes that away, keeping it shown.
void setStaysOnTop(QWidget* window, bool onTop);
