// korvane-cli check VERSION [SCRIPT...] [--words FILE] [--errors-only]: the script check, one
// finding a line as "path:line: error: message [kind]" (or warning), then a summary by kind and,
// when the version lacks a game table or its map list, a line saying which names went unchecked.
#include "cli/command.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "editor/gamenames.h"
#include "editor/scriptcheckjob.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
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

// A file named on the command line is checked only when it is text: its first bytes hold no
// zero byte (maps, programs and database tables all do).
bool isTextFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && script::LooksLikeText(file.read(64 * 1024));
}

int checkCommand(const QStringList& arguments)
{
    const QString usage = QStringLiteral("usage: korvane-cli check VERSION [SCRIPT...] [--words FILE] [--errors-only]");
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
    const bool errorsOnly = args.removeAll(QStringLiteral("--errors-only")) > 0;
    if (args.isEmpty()) {
        cliError(usage);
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
        if (QFileInfo(found).isDir() || !isTextFile(found)) {
            cliError(QStringLiteral("korvane-cli check: not a text script, not checked: ") + found);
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
    context.names = gamenames::GameNames::Read(version);

    QMap<int, int> byKind;  // kind -> printed findings
    int errors = 0;
    int warnings = 0;
    const filework::JobReport report = filework::JobRunner::run(
        scriptcheck::CheckScriptsJob(scripts, context),
        [&](const QList<filework::ItemOutcome>& batch) {
            for (const filework::ItemOutcome& outcome : batch) {
                for (const script::Finding& finding : outcome.value.value<QList<script::Finding>>()) {
                    if (errorsOnly && finding.severity != check::Severity::Error)
                        continue;
                    cliOut(QStringLiteral("%1:%2: %3: %4 [%5]")
                               .arg(outcome.path).arg(finding.line + 1)
                               .arg(check::SeverityId(finding.severity), finding.message,
                                    check::KindId(finding.kind)));
                    ++byKind[int(finding.kind)];
                    ++(finding.severity == check::Severity::Error ? errors : warnings);
                }
            }
        });
    if (!report.error.isEmpty()) {
        cliError(QStringLiteral("korvane-cli check: ") + report.error);
        return 2;
    }
    cliOut(QStringLiteral("%1 scripts checked: %2 errors, %3 warnings")
               .arg(report.itemsListed).arg(errors).arg(warnings));
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        cliOut(QStringLiteral("  %1: %2").arg(check::KindId(check::Kind(it.key()))).arg(it.value()));
    if (const QString skipped = context.names->skippedNote(); !skipped.isEmpty())
        cliOut(skipped);
    return errors + warnings == 0 ? 0 : 1;
}

const CliCommand check("check", "check VERSION [SCRIPT...] [--words FILE] [--errors-only]", checkCommand);

} // namespace
