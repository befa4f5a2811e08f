// The window of find and replace across the files of a version: the tab control "选择夹1" with
// the pages "查找文件" and "替换文件", the results list "查询结果", a progress line with
// "取消", and a status line. Runs go through the file-work runner, so the window stays alive,
// shows results as they come and can be cancelled; "撤销替换" takes back the last replacement.
#pragma once

#include "filework/jobrunner.h"
#include "versions/findfiles.h"

#include <QStringList>
#include <QWidget>

class Platform;
class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QStringListModel;
class QTabWidget;

class FindReplaceWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindReplaceWindow(Platform& platform, QWidget* parent = nullptr);
    ~FindReplaceWindow() override;

    // Both path combos get `versionPath` + "\" (each opening of the window does this).
    void setVersionPath(const QString& versionPath);

    bool isRunning() const;
    // The full path behind each row of "查询结果", in row order.
    const QStringList& resultPaths() const { return m_rowPaths; }

signals:
    // A double-click on a row of "查询结果": open this file in the editor.
    void openFileRequested(const QString& path);
    // A run ended (tests and callers that wait for it).
    void runFinished();

private:
    enum class Mode { Search, Replace, Undo };
    struct Page {
        QComboBox* path = nullptr;
        QComboBox* find = nullptr;
        QComboBox* replacement = nullptr;  // replace page only
        QComboBox* pattern = nullptr;
        QCheckBox* subfolders = nullptr;
        QPushButton* start = nullptr;
    };

    QWidget* buildPage(Page& page, bool replace, const char* suffix);
    void browse(QComboBox* pathCombo);
    void startRun(Mode mode);
    void startUndo();
    bool textToGbk(const QString& text, const char* what, QByteArray& out);
    void setRunning(bool running);
    void clearResultsOnce();
    void addRows(const QStringList& paths, const QStringList& shown);
    void onProgress(const filework::JobProgress& progress);
    void onResults(const QList<filework::ItemOutcome>& batch);
    void onFinished(const filework::JobReport& report);
    void onResultActivated(const QModelIndex& index);
    void tell(const QString& text, bool warning = false);

    Platform& m_platform;
    filework::JobRunner* m_runner;
    QTabWidget* m_tabs = nullptr;
    Page m_find;
    Page m_replace;
    QPushButton* m_undo = nullptr;
    QListView* m_results = nullptr;
    QStringListModel* m_model = nullptr;
    QStringList m_rowPaths;
    QLabel* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_status = nullptr;

    Mode m_mode = Mode::Search;
    QString m_pattern;          // of the running search or replacement
    bool m_cleared = false;     // "查询结果" emptied for the running job
    QList<findfiles::ChangedFile> m_lastReplace;
};
