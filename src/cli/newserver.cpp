// korvane-cli newserver copy BASE TARGET: a new server copied from BASE, with the refusals of
// "复制基础端"; prints the counts, what failed and the base's login-gate port line. TARGET
// appears only once the copy is complete.
// korvane-cli newserver write TARGET INCREMENT NAME [--keep-other-ports]: "写入新端" on TARGET,
// all of "Config.ini" in one write; prints every change, then what was written.
#include "cli/command.h"

#include "common/gbk.h"
#include "versions/batchupdate.h"
#include "versions/copyengine.h"
#include "versions/newserver.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The target is checked first. The copy then goes to a staging folder derived from the cleaned
// absolute target, after any stale staging left there is removed. FinishNewServerCopy gets the
// copy report and returns a problem text when it cannot finish. Counts and failures are printed
// either way, and the label is printed only on success.
int copyServer(const QString& base, const QString& target)
{
    const QString refusal = versions::CheckNewServerTarget(target, base);
    if (!refusal.isEmpty()) {
        cliError(refusal);
        return 1;
    }
    // A relative or dotted target and its absolute form give the same staging path.
    const QString to = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    versions::RemoveStaleNewServerStaging(to);
    const QString staging = versions::NewServerStagingPath(to);
    const filework::JobReport report =
        versions::CopyServerTree(QDir::cleanPath(QFileInfo(base).absoluteFilePath()), staging);
    const QString problem = versions::FinishNewServerCopy(staging, to, report);
    cliOut(QStringLiteral("copied %1, skipped %2, failed %3")
               .arg(report.done.size())
               .arg(report.skipped.size())
               .arg(report.failed.size()));
    const QString failures = versions::FailureListText(report);
    if (!failures.isEmpty())
        cliError(failures);
    if (!problem.isEmpty()) {
        cliError(problem);
        return 1;
    }
    cliOut(versions::ReadCopiedServer(target).labelText);
    return 0;
}

QString changeLine(const versions::IniChange& change)
{
    return QStringLiteral("Config.ini [%1] %2: %3 -> %4")
        .arg(gbk::decode(change.section), gbk::decode(change.key), gbk::decode(change.oldValue),
             gbk::decode(change.newValue));
}

int writeServer(const QString& target, const QString& increment, const QString& name, bool shiftOthers)
{
    const versions::NewServerPlan plan = versions::PlanNewServer(target, increment, name);
    if (!plan.error.isEmpty()) {
        cliError(plan.error);
        return 1;
    }
    // The port changes are always applied; the other ports are added only when shifting; names are
    // always applied. Every change is printed before anything is written.
    QList<versions::IniChange> changes = plan.ports;
    if (shiftOthers)
        changes += plan.otherPorts;
    for (const versions::IniChange& change : changes + plan.names)
        cliOut(changeLine(change));
    const versions::WriteOutcome outcome = versions::ApplyNewServerPlan(plan, shiftOthers);
    (outcome.ok ? cliOut : cliError)(outcome.message);
    return outcome.ok ? 0 : 1;
}

int newServer(const QStringList& args)
{
    if (args.isEmpty()) {
        cliError(QStringLiteral("usage: korvane-cli newserver copy BASE TARGET | write TARGET INCREMENT NAME [--keep-other-ports]"));
        return 2;
    }
    if (args.size() == 3 && args.at(0) == QLatin1String("copy"))
        return copyServer(args.at(1), args.at(2));
    // The flag counts only as the fifth argument. writeServer gets !keepOthers: `write T 10 Name`
    // also shifts the other ports, while with `--keep-other-ports` only plan.ports and the names
    // change.
    const bool keepOthers = args.size() == 5 && args.at(4) == QLatin1String("--keep-other-ports");
    if (args.at(0) == QLatin1String("write") && (args.size() == 4 || keepOthers))
        return writeServer(args.at(1), args.at(2), args.at(3), !keepOthers);
    cliError(QStringLiteral("usage: korvane-cli newserver copy BASE TARGET | write TARGET INCREMENT NAME [--keep-other-ports]"));
    return 2;
}

const CliCommand command("newserver", "newserver copy BASE TARGET | write TARGET INCREMENT NAME [--keep-other-ports]", newServer);

} // namespace
