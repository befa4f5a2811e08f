// NewServerPage: the page "手动开区": the new server's path, name and port increment, the
// buttons "复制基础端", "写入新端" and "启动新端", the label "标签5", and a progress bar with
// "取消复制" while the base server is copied on the job runner. "写入新端" shows its changes
// in a preview and writes only on "确认写入".
#pragma once

#include "filework/jobrunner.h"
#include "versions/newserverpreview.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Platform;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class NewServerPage : public QWidget {
    Q_OBJECT
public:
    // `versionPath` gives the base server, read at each click.
    NewServerPage(Platform& platform, std::function<QString()> versionPath, QWidget* parent = nullptr);

    void CopyBaseServer();
    void WriteNewServer();
    void StartNewServer();
    void cancelCopy();
    bool copying() const;
    // The preview of "写入新端" while it is open, else null.
    NewServerPreview* preview() const { return m_preview; }

signals:
    void copyFinished(const filework::JobReport& report);
    void writeFinished(bool ok);

private:
    void copyEnded(const filework::JobReport& report, const QString& target, const QString& problem);
    void setBusy(bool busy);

    Platform& m_platform;
    std::function<QString()> m_versionPath;
    filework::JobRunner* m_runner;
    QLineEdit* m_path;
    QLineEdit* m_name;
    QLineEdit* m_increment;
    QPushButton* m_copy;
    QPushButton* m_write;
    QPushButton* m_start;
    QPushButton* m_cancel;
    QProgressBar* m_progress;
    QLabel* m_portLabel;
    QLabel* m_status;
    QPointer<NewServerPreview> m_preview;
};
