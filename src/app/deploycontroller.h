// DeployController: "部署空服务端" (menu "&T.版本工具"), and on the page "系统配置" the buttons
// "打开引擎" ("浏览4"), "更新引擎" ("浏览2") and "调用素材" ("浏览5") beside the progress bar
// "进度条1"; it also puts the page "复制游戏配置" into the bottom pane. Extractions run on the
// job runner; the bar follows the bytes written, and whatever did not unpack is reported.
#pragma once

#include "filework/jobrunner.h"
#include "versions/deploy.h"

#include <QObject>

#include <functional>

class ConfigCopyPage;
class MainWindow;
class QProgressBar;
class QPushButton;

class DeployController : public QObject {
    Q_OBJECT
public:
    // What the controller asks of other features.
    struct Hooks {
        std::function<void(const QString&)> runHelperTool;  // RunHelperTool on a file name
        std::function<void(const QString&)> useVersionPath; // into "编辑_版本路径", then applied
        std::function<void()> applyVersionPath;             // the path of "编辑_版本路径" again
    };
    DeployController(MainWindow& window, Hooks hooks);

    void DeployEmptyServer();
    void OpenEnginePackage();
    void UpdateEngine();
    bool extracting() const;
    ConfigCopyPage* configCopyPage() const { return m_configPage; }

signals:
    // "调用素材": the sign-in window, modal.
    void signInRequested();
    void extractionFinished(const filework::JobReport& report);

private:
    void startExtraction(const QString& archive, const QString& target,
                         std::function<void(const filework::JobReport&)> done);
    void setBusy(bool busy);

    MainWindow& m_window;
    Hooks m_hooks;
    filework::JobRunner* m_runner;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_update = nullptr;
    ConfigCopyPage* m_configPage = nullptr;
    std::function<void(const filework::JobReport&)> m_done;
};
