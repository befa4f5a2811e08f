// BatchUpdateWindow: the batch-update window. "拖放文件" holds the source entries (paths
// relative to the version), "更新路径显示" the target versions; files dropped from the shell
// land in either box, "手动添加路径" browses for a target and "确定更新" copies every entry
// into every target, telling "提示标签" as each target ends.
#pragma once

#include <QWidget>

#include <functional>

class Platform;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace versions {
class BatchUpdateRun;
}

class BatchUpdateWindow : public QWidget {
    Q_OBJECT
public:
    // `versionPath` is read when the window is made (its caption) and at each "确定更新".
    BatchUpdateWindow(Platform& platform, std::function<QString()> versionPath, QWidget* parent = nullptr);

    // Appends a relative path and a line end to "拖放文件", unchecked (the tab menu's way).
    void addSourceEntry(const QString& fullPath);
    // What a drop from the shell does: each path alone, in order.
    void dropSources(const QStringList& paths);
    void dropTargets(const QStringList& paths);
    void RunBatchUpdate();
    bool running() const;

signals:
    void updateFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browseTarget();
    void setBusy(bool busy);
    void appendLine(QPlainTextEdit* box, const QString& line);

    Platform& m_platform;
    std::function<QString()> m_versionPath;
    versions::BatchUpdateRun* m_run;
    QPlainTextEdit* m_sources;
    QPlainTextEdit* m_targets;
    QObject* m_sourceDrop;
    QObject* m_targetDrop;
    QPushButton* m_add;
    QPushButton* m_update;
    QPushButton* m_cancel;
    QProgressBar* m_progress;
    QLabel* m_status;
};
