// The results pane of "检查脚本": one row a finding, "file:line: message"; a double-click moves
// to the finding's line.
#pragma once

#include "editor/scriptmodel.h"

#include <QWidget>

class QLabel;
class QListView;
class QStandardItemModel;

class CheckPanel : public QWidget {
    Q_OBJECT
public:
    explicit CheckPanel(QWidget* parent = nullptr);

    void clear(const QString& heading = QString());
    void addFindings(const QString& path, const QList<script::Finding>& findings);
    void setHeading(const QString& text);
    int rowCount() const;
    QListView* list() const { return m_list; }

signals:
    void findingActivated(const QString& path, int line);  // line 0-based

private:
    QLabel* m_heading;
    QListView* m_list;
    QStandardItemModel* m_model;
};
