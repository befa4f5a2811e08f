// korvane-cli newserver copy BASE TARGET: a new server copied from BASE, with the refusals of
// "复制基础端"; prints the counts, what failed and the base's login-gate port line.
// korvane-cli newserver write TARGET INCREMENT NAME: "写入新端" on TARGET.
#include "cli/command.h"

#include "versions/batchupdate.h"
#include "versions/copyengine.h"
#include "versions/newserver.h"

#include <QDir>
#include <QFileInfo>

namespace {

int copyServer(const QString& base, const QString& target)
{
    const QString refusal = versions::CheckNewServerTarget(target, base);
    if (!refusal.isEmpty()) {
        cliError(refusal);
        return 1;
    }
    const filework::JobReport report = versions::CopyServerTree(
        QDir::cleanPath(QFileInfo(base).absoluteFilePath()), QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
    cliOut(QStringLiteral("copied %1, skipped %2, failed %3")
               .arg(report.done.size())
               .arg(report.skipped.size())
               .arg(report.failed.size()));
    const QString failures = versions::FailureListText(report);
    if (!failures.isEmpty())
        cliError(failures);
    cliOut(versions::ReadCopiedServer(target).labelText);
    return report.ok() ? 0 : 1;
}

int newServer(const QStringList& args)
{
    if (args.size() == 3 && args.at(0) == QLatin1String("copy"))
        return copyServer(args.at(1), args.at(2));
    if (args.size() == 4 && args.at(0) == QLatin1String("write")) {
        const versions::WriteOutcome outcome = versions::WriteNewServer(args.at(1), args.at(2), args.at(3));
        (outcome.ok ? cliOut : cliError)(outcome.message);
        return outcome.ok ? 0 : 1;
    }
    cliError(QStringLiteral("usage: korvane-cli newserver copy BASE TARGET | write TARGET INCREMENT NAME"));
    return 2;
}

const CliCommand command("newserver", "newserver copy BASE TARGET | write TARGET INCREMENT NAME", newServer);

} // namespace
