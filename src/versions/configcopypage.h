// ConfigCopyPage: the page "复制游戏配置": the label "标签9", the source server's root in
// "编辑框2" with "浏览" ("浏览8"), and "复制此端配置到主端" ("按钮11"), which copies the
// configuration set into the current version on the job runner.
#pragma once

#include "filework/jobrunner.h"
#include "versions/configcopy.h"

#include <QWidget>

#include <functional>

class Platform;
class QLineEdit;
class QPushButton;

class ConfigCopyPage : public QWidget {
    Q_OBJECT
public:
    // `versionPath` gives the master server, read at each click.
    ConfigCopyPage(Platform& platform, std::function<QString()> versionPath, QWidget* parent = nullptr);

    void CopyConfigToMaster();
    bool copying() const;

signals:
    // The line for the status bar after a copy: what was copied and what the source lacked.
    void statusMessage(const QString& text);
    void copyFinished(const filework::JobReport& report);

private:
    void browse();

    Platform& m_platform;
    std::function<QString()> m_versionPath;
    filework::JobRunner* m_runner;
    QLineEdit* m_source;
    QPushButton* m_copy;
    versions::ConfigCopyPlan m_plan;
};
