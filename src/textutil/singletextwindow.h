// "单文字处理": fills a template from a list ("转换") and adds up a list of numbers ("数字计算").
// A tool window that does not block the main window; it works on its own boxes only.
#pragma once

#include <QWidget>

class QPlainTextEdit;

class SingleTextWindow : public QWidget {
    Q_OBJECT
public:
    explicit SingleTextWindow(QWidget* parent = nullptr);

private:
    void convert();
    void sumNumbers();

    QPlainTextEdit* m_list;
    QPlainTextEdit* m_template;
    QPlainTextEdit* m_output;
};
