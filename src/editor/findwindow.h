// FindWindow: the find window "查找…". A view only: it shows the search box with its history,
// the options and the direction, and reports a click on "查找(F)"; FindController searches.
#pragma once

#include "editor/findsearch.h"
#include "editor/findwidgets.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QPushButton;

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
    FindWidgets m_common;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QCheckBox* m_wrapAround;
    QPushButton* m_find;
    QPushButton* m_close;
};
