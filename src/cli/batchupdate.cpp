// korvane-cli batch-update VERSION TARGETLIST SOURCELIST: every entry of SOURCELIST (paths
// relative to VERSION, or absolute paths inside it, one a line, UTF-8) copied into every version
// root of TARGETLIST, as "确定更新" does; prints "…更新完毕" after each target where everything
// was copied and what was not copied. A source that leads outside VERSION copies nothing.
#include "cli/command.h"

#include "versions/batchupdate.h"

#include <QFile>

namespace {

bool readList(const QString& path, QStringList* lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cliError(path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    *lines = versions::BoxLines(QString::fromUtf8(file.readAll()));
    return true;
}

int batchUpdate(const QStringList& args)
{
    if (args.size() != 3) {
        cliError(QStringLiteral("usage: korvane-cli batch-update VERSION TARGETLIST SOURCELIST"));
        return 2;
    }
    QStringList targets, sources;
    if (!readList(args.at(1), &targets) || !readList(args.at(2), &sources))
        return 1;
    if (sources.isEmpty()) {
        cliError(versions::batchtext::noSources());
        return 1;
    }
    if (targets.isEmpty()) {
        cliError(versions::batchtext::noTargets());
        return 1;
    }
    const filework::JobReport report = versions::RunBatchUpdateHere(
        args.at(0), sources, targets, [](const QString& target, const filework::JobReport& done) {
            if (versions::TargetComplete(done))
                cliOut(versions::batchtext::targetDone(target));
            else
                cliError(versions::batchtext::targetIncomplete(target, done));
        });
    const QString failures = versions::FailureListText(report);
    if (!failures.isEmpty()) {
        cliError(failures);
        return 1;
    }
    return 0;
}

const CliCommand command("batch-update", "batch-update VERSION TARGETLIST SOURCELIST", batchUpdate);

} // namespace
