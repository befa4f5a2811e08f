// "批量生成文件": writes one text file per name into a chosen folder, every file with the same
// content. A modal dialog; the caller runs it with exec().
#pragma once

#include <QDialog>

class Platform;
class QLineEdit;
class QPlainTextEdit;

class BatchGenerateWindow : public QDialog {
    Q_OBJECT
public:
    explicit BatchGenerateWindow(Platform& platform, QWidget* parent = nullptr);

private:
    void browse();
    void generate();
    void tell(const QString& text);

    Platform& m_platform;
    QLineEdit* m_folder;
    QPlainTextEdit* m_names;
    QPlainTextEdit* m_content;
};
