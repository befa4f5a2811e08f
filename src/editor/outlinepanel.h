// The outline page: the sections of the current script with a filter box; a click moves the
// editor to the section.
#pragma once

#include "editor/scriptmodel.h"

#include <QWidget>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;

class OutlinePanel : public QWidget {
    Q_OBJECT
public:
    explicit OutlinePanel(QWidget* parent = nullptr);

    void setSections(const QList<script::Section>& sections);  // labels in UTF-8

    QLineEdit* filterBox() const { return m_filter; }
    QListView* list() const { return m_list; }

signals:
    void sectionActivated(int line);  // 0-based

private:
    QLineEdit* m_filter;
    QListView* m_list;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_proxy;
};
