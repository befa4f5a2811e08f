#include "editor/scriptcheckjob.h"

#include "common/paths.h"
#include "filework/folderwalker.h"

#include <QDir>
#include <QFile>

namespace scriptcheck {

QStringList VersionScripts(const QString& versionPath)
{
    static const char* const folders[] = {"Market_Def", "QuestDiary", "MapQuest_Def", "Robot_Def"};
    QStringList scripts;
    for (const char* folder : folders) {
        const QString root = paths::resolveExisting(
            paths::join(versionPath, QStringLiteral("\\Mir200\\Envir\\") + QLatin1String(folder)));
        if (root.isEmpty())
            continue;
        filework::WalkTree(root, [&](const filework::WalkEntry& entry) {
            if (!entry.entry.isDir && entry.entry.name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
                scripts.append(entry.path);
            return true;
        });
    }
    return scripts;
}

filework::Job CheckScriptsJob(QStringList scripts, script::CheckContext context)
{
    filework::Job job;
    job.list = [scripts](filework::JobControl& control) {
        for (const QString& path : scripts) {
            if (!control.add({path, QFileInfo(path).size(), {}}))
                return;
        }
    };
    job.work = [context](const filework::JobItem& item, filework::JobControl&) {
        filework::ItemOutcome outcome;
        QFile file(item.path);
        if (!file.open(QIODevice::ReadOnly)) {
            outcome.kind = filework::ItemOutcome::Failed;
            outcome.reason = file.errorString();
            return outcome;
        }
        const QByteArray text = file.readAll();
        outcome.bytes = text.size();
        outcome.value = QVariant::fromValue(script::CheckScript(text, context));
        return outcome;
    };
    return job;
}

} // namespace scriptcheck
