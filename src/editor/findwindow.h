// FindWindow: the find window "查找…". A view only: it shows the search box with its history,
// the options and the direction, and reports a click on "查找(F)"; FindController searches.
#pragma once

#include "editor/findsearch.h"

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class FindWindow : public QWidget {
    Q_OBJECT
public:
    // `history` fills the drop-down list, oldest first. The window stays on top of the others
    // and is deleted when closed.
    explicit FindWindow(const QStringList& history, QWidget* parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString& text);
    void addToHistory(const QString& text);
    findsearch::Direction direction() const;
    findsearch::Options options() const;

signals:
    void findRequested();

private:
    QComboBox* m_searchBox;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QCheckBox* m_wrapAround;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_find;
    QPushButton* m_close;
};

// While `button` has the keyboard focus, the letter `key` clicks it (the "(F)" and "(D)" of the
// button captions).
void clickOnKey(QAbstractButton* button, int key);

// Puts a tool window on top of the others, or takes that away, keeping it shown.
void setStaysOnTop(QWidget* window, bool onTop);
