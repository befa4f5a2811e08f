// The results pane of "检查脚本" and "检查整个版本": one row a finding, "file:line: 错误：message"
// (or 警告), a list that shows one kind of finding or all of them, and a double-click that
// moves to the finding's line.
#pragma once

#include "editor/scriptmodel.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;

class CheckPanel : public QWidget {
    Q_OBJECT
public:
    explicit CheckPanel(QWidget* parent = nullptr);

    void clear(const QString& heading = QString());
    // Findings of `path` (a finding's own file wins when it has one).
    void addFindings(const QString& path, const QList<script::Finding>& findings);
    void setHeading(const QString& text);
    int rowCount() const;  // every finding, whatever the filter shows
    QListView* list() const { return m_list; }
    QComboBox* kindFilter() const { return m_kinds; }

signals:
    void findingActivated(const QString& path, int line);  // line 0-based

private:
    void updateKinds();

    QLabel* m_heading;
    QComboBox* m_kinds;
    QListView* m_list;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_filter;
    QHash<int, int> m_counts;  // kind -> findings
};
