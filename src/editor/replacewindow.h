// ReplaceWindow: the replace window "替换…". A view only: the search box with its history,
// the replacement "编辑框1", the option "区分大小写", the direction and the buttons;
// FindController does the searching and replacing.
#pragma once

#include "editor/findsearch.h"
#include "editor/findwidgets.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

class ReplaceWindow : public QWidget {
    Q_OBJECT
public:
    // `history` fills the drop-down list, oldest first. The window stays on top of the others
    // and is deleted when closed.
    explicit ReplaceWindow(const QStringList& history, QWidget* parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString& text);
    void addToHistory(const QString& text);
    QString replacementText() const;
    findsearch::Direction direction() const;
    findsearch::Options options() const;   // only "区分大小写" is on this window

signals:
    void findRequested();
    void replaceRequested();
    void replaceAllRequested();

private:
    FindWidgets m_common;
    QLineEdit* m_replacement;
    QCheckBox* m_matchCase;
};
