// Batch update and material copies without their window: relative paths inside the current
// version, the copy requests of one target, the texts of the window, and the run that goes
// through the targets one after the other on the job runner.
#pragma once

#include "versions/copyengine.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace versions {

// True when `path` contains `versionPath`, ASCII letters compared without case and "\" or "/"
// taken alike.
bool ContainsVersionPath(const QString& path, const QString& versionPath);

// `path` with every occurrence of `versionPath` removed (ASCII letters without case), written
// with "\" separators: "\Mir200\Envir\MonGen.txt".
QString RelativeToVersion(const QString& path, const QString& versionPath);

// The lines of one of the window's boxes, empty ones dropped (lines end with CR LF or LF).
QStringList BoxLines(const QString& text);

// The source entries as paths relative to the version, each checked before anything is
// copied: a relative entry ("\Mir200\Envir") must stay inside the version (no "..", no drive),
// an absolute one is taken as it is and must lie inside the version. Returns the refusal
// naming the first bad entry, or empty with `relatives` filled.
QString CheckBatchSources(const QString& versionPath, const QStringList& entries, QStringList* relatives);

// The requests that update one target: every source entry (a checked relative path) copied
// from `versionPath` to the same place under `target`, which the caller resolved once. A
// source that exists is copied as what it is on disk; only a missing one falls back to the
// full-stop rule for its report. A request that would land outside `target` is never made.
QList<CopyRequest> BatchRequests(const QString& versionPath, const QStringList& sources,
                                 const QString& target);

// The copy of a version's file or folder into the material folder, under its relative path.
CopyRequest MaterialCopyRequest(const QString& source, const QString& versionPath,
                                const QString& materialPath);

// The whole update on the calling thread (command line, tests): the sources checked first
// (a refusal copies nothing and is the report's error), then each target in order, and
// `targetDone` with its name and its own outcome. Returns the outcomes of all targets together.
using TargetDone = std::function<void(const QString& target, const filework::JobReport& report)>;
filework::JobReport RunBatchUpdateHere(const QString& versionPath, const QStringList& sources,
                                       const QStringList& targets, const TargetDone& targetDone = {});

// True when every entry reached the target: nothing failed, nothing was missing or skipped.
bool TargetComplete(const filework::JobReport& report);

// A few lines naming what failed (at most `limit`, then how many more), or empty.
QString FailureListText(const filework::JobReport& report, int limit = 20);

namespace batchtext {
QString caption(const QString& versionPath);  // "务必拖动"<VersionPath>"路径中的文件或目录"
QString dropHint();                            // "拖动或输入文件拖入下面的框中"
QString targetHint();                          // "手动添加或拖放或输入要更新的版本路径，末尾不要带“\”"
QString noSources();                           // "请先拖放要更新的文件或目录"
QString noTargets();                           // "请选择要更新的版本路径"
QString outsideVersion(const QString& versionPath);  // "请拖动" + VersionPath + "中的文件"
QString targetDone(const QString& target);     // target + "更新完毕"
// A target where something was not copied.
QString targetIncomplete(const QString& target, const filework::JobReport& report);
QString browseCaption();                       // "选择要更新的版本路径"
}

// One batch update: the targets in order, each a job of its own on a runner owned here, so
// "…更新完毕" follows each target's end. Outcomes of all targets are gathered into one report.
class BatchUpdateRun : public QObject {
    Q_OBJECT
public:
    explicit BatchUpdateRun(QObject* parent = nullptr);
    ~BatchUpdateRun() override;

    // False when a run is going on already. Sources are checked as by CheckBatchSources; a
    // refusal ends the run at once with the report's error set.
    bool start(const QString& versionPath, const QStringList& sources, const QStringList& targets);
    void cancel();
    bool isRunning() const;

signals:
    void progress(const filework::JobProgress& progress, const QString& target);
    void targetFinished(const QString& target, const filework::JobReport& report);
    void finished(const filework::JobReport& report);

private:
    void startNext();

    filework::JobRunner* m_runner;
    QString m_versionPath;
    QStringList m_sources;
    QStringList m_targets;
    int m_next = 0;
    bool m_cancelled = false;
    bool m_running = false;
    filework::JobReport m_total;
};

} // namespace versions
