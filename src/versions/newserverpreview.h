// NewServerPreview: what "写入新端" is about to write, before it writes: every change of
// "Config.ini" as file / section / key: old -> new, the other port keys of the file that the
// port table leaves alone with the choice to shift them too, and "确认写入" / "取消".
#pragma once

#include "versions/newserver.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTreeWidget;

class NewServerPreview : public QDialog {
    Q_OBJECT
public:
    NewServerPreview(const versions::NewServerPlan& plan, QWidget* parent = nullptr);

    const versions::NewServerPlan& plan() const { return m_plan; }
    bool shiftOtherPorts() const;

private:
    void fill();

    versions::NewServerPlan m_plan;
    QTreeWidget* m_changes;
    QCheckBox* m_shiftOthers = nullptr;
    QLabel* m_note;
};
