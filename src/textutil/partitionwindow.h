// "快捷特效调取": moves the lines of one list that hold the keys of another into a third box
// and leaves the rest in a fourth. A tool window that does not block the main window.
#pragma once

#include <QWidget>

class QPlainTextEdit;

class PartitionWindow : public QWidget {
    Q_OBJECT
public:
    explicit PartitionWindow(QWidget* parent = nullptr);

private:
    void partition();

    QPlainTextEdit* m_keys;
    QPlainTextEdit* m_lines;
    QPlainTextEdit* m_moved;
    QPlainTextEdit* m_rest;
};
