// "分割脚本功能": cuts every source line at a separator into a left and a right column.
// A tool window that does not block the main window.
#pragma once

#include <QWidget>

class Platform;
class QLineEdit;
class QPlainTextEdit;

class SplitWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplitWindow(Platform& platform, QWidget* parent = nullptr);

private:
    void split();

    Platform& m_platform;
    QLineEdit* m_separator;
    QPlainTextEdit* m_source;
    QPlainTextEdit* m_left;
    QPlainTextEdit* m_right;
};
