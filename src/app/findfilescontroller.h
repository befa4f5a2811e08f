// Opens the window of find and replace across files from "版本查询替换" and its toolbar button,
// without blocking the main window. One window at a time: choosing the command again brings it
// forward; every opening sets its path boxes to the current version path.
#pragma once

#include <QObject>
#include <QPointer>

class FindReplaceWindow;
class MainWindow;

class FindFilesController : public QObject {
    Q_OBJECT
public:
    explicit FindFilesController(MainWindow& window);

    void open();

private:
    MainWindow& m_window;
    QPointer<FindReplaceWindow> m_findWindow;
};
