/*
 * Wraps the script check as a filework job with a list step and a work step. The list step builds
 * a script index when none was given, then queues each script with its file size. The work step
 * reads one file and turns it into findings. Both steps share one CheckContext through a shared
 * pointer, and the index is finished before the first item is added.
 */
#include "editor/scriptcheckjob.h"

#include "common/u8.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace scriptcheck {

filework::Job CheckScriptsJob(QStringList scripts, script::CheckContext context)
{
    // Filled by the lister before it lists the first item, read by the workers afterwards.
    auto shared = std::make_shared<script::CheckContext>(std::move(context));
    filework::Job job;
    job.list = [scripts, shared](filework::JobControl& control) {
        // The index is built only when the context has none and a version path is known; otherwise
        // checks run with whatever index the context already carried, possibly none.
        if (!shared->index && !shared->versionPath.isEmpty()) {
            QStringList all = VersionScripts(shared->versionPath);
            // Scripts outside the version folders are added so their #CALLs are indexed too.
            // contains compares exact strings, but Build dedupes by PathKey, so a path spelt
            // differently is still read only once.
            for (const QString& path : scripts) {
                if (!all.contains(path))
                    all.append(path);
            }
            shared->index = script::ScriptIndex::Build(shared->versionPath, all,
                shared->readScript ? script::ReadScript(shared->readScript) : script::ReadScript(script::ReadScriptFile));
        }
        for (const QString& path : scripts) {
            // When add refuses an item, listing stops and the remaining scripts are never queued.
            if (!control.add({path, QFileInfo(path).size(), {}}))
                return;
        }
    };
    job.work = [shared](const filework::JobItem& item, filework::JobControl&) {
        filework::ItemOutcome outcome;
        QList<script::Finding> findings;
        QFile file(item.path);
        if (!file.open(QIODevice::ReadOnly)) {
            findings.append({0, u8("无法读取：") + file.errorString(), check::Kind::Unreadable,
                             check::Severity::Error, item.path});
        } else {
            const QByteArray text = file.readAll();
            outcome.bytes = text.size();
            if (!script::LooksLikeText(text)) {
                findings.append({0, u8("不是文本脚本，没有检查"), check::Kind::NotAScript,
                                 check::Severity::Error, item.path});
            } else {
                // Each worker copies the shared context and changes only scriptPath, so the shared
                // context is only read once listing is over.
                script::CheckContext context = *shared;
                context.scriptPath = item.path;
                findings = script::CheckScript(text, context);
            }
        }
        outcome.value = QVariant::fromValue(findings);
        return outcome;
    };
    return job;
}

} // namespace scriptcheck
