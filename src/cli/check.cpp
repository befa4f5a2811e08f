// korvane-cli check VERSION [SCRIPT...] [--words FILE]: the script check, as "path:line: message".
#include "cli/command.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "editor/scriptcheckjob.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// The word file of `hint` (kind<TAB>word a line, GBK): the commands the check knows.
bool readWords(const QString& path, QSet<QByteArray>* words)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf('\t');
        const QByteArray word = (tab >= 0 ? line.mid(tab + 1) : line).trimmed();
        if (!word.isEmpty())
            words->insert(gbktext::AsciiUpper(word));
    }
    return true;
}

int checkCommand(const QStringList& arguments)
{
    QStringList args = arguments;
    QSet<QByteArray> words;
    const qsizetype wordsAt = args.indexOf(QStringLiteral("--words"));
    if (wordsAt >= 0) {
        if (wordsAt + 1 >= args.size() || !readWords(args[wordsAt + 1], &words)) {
            cliError(QStringLiteral("korvane-cli check: cannot read the word file"));
            return 2;
        }
        args.remove(wordsAt, 2);
    }
    if (args.isEmpty()) {
        cliError(QStringLiteral("usage: korvane-cli check VERSION [SCRIPT...] [--words FILE]"));
        return 2;
    }
    const QString version = args.takeFirst();
    if (paths::resolveExisting(version).isEmpty()) {
        cliError(QStringLiteral("korvane-cli check: no version folder ") + version);
        return 2;
    }
    QStringList scripts;
    for (const QString& script : args) {
        const QString found = paths::resolveExisting(
            QFileInfo(script).isAbsolute() ? script : paths::join(version, script));
        if (found.isEmpty()) {
            cliError(QStringLiteral("korvane-cli check: no script ") + script);
            return 2;
        }
        scripts.append(found);
    }
    if (args.isEmpty())
        scripts = scriptcheck::VersionScripts(version);

    script::CheckContext context;
    context.versionPath = version;
    if (wordsAt >= 0)
        context.knownCommand = [words](const QByteArray& command) { return words.contains(command); };

    int count = 0;
    const filework::JobReport report = filework::JobRunner::run(
        scriptcheck::CheckScriptsJob(scripts, context),
        [&](const QList<filework::ItemOutcome>& batch) {
            for (const filework::ItemOutcome& outcome : batch) {
                if (outcome.kind == filework::ItemOutcome::Failed) {
                    cliOut(outcome.path + QStringLiteral(": ") + outcome.reason);
                    ++count;
                    continue;
                }
                for (const script::Finding& finding : outcome.value.value<QList<script::Finding>>()) {
                    cliOut(QStringLiteral("%1:%2: %3").arg(outcome.path).arg(finding.line + 1).arg(finding.message));
                    ++count;
                }
            }
        });
    if (!report.error.isEmpty()) {
        cliError(QStringLiteral("korvane-cli check: ") + report.error);
        return 2;
    }
    return count == 0 ? 0 : 1;
}

const CliCommand check("check", "check VERSION [SCRIPT...] [--words FILE]", checkCommand);

} // namespace
