// "复制此端配置到主端": the game-configuration files and folders copied from another server into
// the current version (the master server), each to the same relative path, through the copy
// engine. Entries the other server lacks are skipped and named afterwards.
#pragma once

#include "filework/jobrunner.h"
#include "versions/copyengine.h"

#include <QStringList>

namespace versions {

// The configuration set, paths relative to a server root written with "\", in copy order.
struct ConfigEntry {
    const char* relative;
    bool isFolder;
};
const QList<ConfigEntry>& ConfigSet();

// Why `sourceRoot` cannot be copied from (empty, missing, the version itself); empty when it can.
QString CheckConfigSource(const QString& sourceRoot, const QString& versionPath);

struct ConfigCopyPlan {
    QList<CopyRequest> requests; // the entries the source has, in table order
    QStringList copied;          // their relative paths
    QStringList missing;         // relative paths the source lacks
};
ConfigCopyPlan PlanConfigCopy(const QString& sourceRoot, const QString& versionPath);

// What the copy will write into the version, as relative paths of files: those it replaces
// and those it adds, in copy order.
struct ConfigCopyEffect {
    QStringList overwrite;
    QStringList add;
};
ConfigCopyEffect PreviewConfigCopy(const ConfigCopyPlan& plan);

// The Yes/No question asked before the copy: the two counts and the first `shown` names of each.
QString ConfigCopyQuestion(const ConfigCopyEffect& effect, int shown = 5);

// The status-bar line after the copy: how many entries were copied and which were missing.
QString ConfigCopySummary(const ConfigCopyPlan& plan);

// Plans and runs the whole copy on the calling thread (command line, tests). `plan` receives
// what was planned.
filework::JobReport CopyConfigToMaster(const QString& sourceRoot, const QString& versionPath,
                                       ConfigCopyPlan* plan = nullptr);

} // namespace versions
