// korvane-cli world VERSION: the world check, as "path:line: error|warning: message", then a
// summary on standard error. Exit 0 when nothing was found, 1 when something was, 2 when the
// folder is no version.
#include "cli/command.h"

#include "world/worldcheck.h"

namespace {

int worldCommand(const QStringList& args)
{
    if (args.size() != 1) {
        cliError(QStringLiteral("usage: korvane-cli world VERSION"));
        return 2;
    }
    const world::WorldCheck check = world::CheckWorld(args.first());
    if (!check.refusal.isEmpty()) {
        cliError(QStringLiteral("korvane-cli world: ") + check.refusal);
        return 2;
    }
    for (const filework::Finding& f : check.findings)
        cliOut(QStringLiteral("%1:%2: %3: %4")
                   .arg(f.path)
                   .arg(f.line)
                   .arg(QLatin1String(filework::severityWord(f.severity)), f.message));
    cliError(world::WorldSummary(check));
    return check.findings.isEmpty() ? 0 : 1;
}

const CliCommand world("world", "world VERSION", worldCommand);

} // namespace
