// CompareController: opens the window "版本对比" from the "&T.版本工具" menu, its toolbar button
// and the common-operations tree, one window at a time (opening it again brings it forward).
// Entries it hands to the batch update go through `addToBatch`, so the controller needs no
// other controller.
#pragma once

#include "app/comparewindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

class MainWindow;

class CompareController : public QObject {
    Q_OBJECT
public:
    using AddToBatch = std::function<void(const QStringList& files, const QString& target)>;
    CompareController(MainWindow& window, AddToBatch addToBatch);

    CompareWindow* openCompare();
    CompareWindow* compareWindow() const { return m_compare; }

private:
    MainWindow& m_window;
    AddToBatch m_addToBatch;
    QPointer<CompareWindow> m_compare;
};
