// "双文字处理": fills up to three placeholders of a template from two lists and a running
// number. A tool window that does not block the main window; it works on its own boxes only.
#pragma once

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;

class DoubleTextWindow : public QWidget {
    Q_OBJECT
public:
    explicit DoubleTextWindow(QWidget* parent = nullptr);

private:
    void convert();

    QPlainTextEdit* m_first;
    QPlainTextEdit* m_second;
    QPlainTextEdit* m_template;
    QPlainTextEdit* m_output;
    QCheckBox* m_numbered;
};
