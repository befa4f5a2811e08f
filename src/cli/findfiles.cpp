// korvane-cli find FOLDER PATTERN TEXT [--subfolders]
// korvane-cli replace FOLDER PATTERN FIND REPLACEMENT [--subfolders]
// The version window's find and replace across files, from the terminal: texts in UTF-8,
// files in GBK, paths printed in the order the window lists them.
#include "cli/command.h"

#include "versions/findfiles.h"

namespace {

// Splits off "--subfolders"; false when the count of the other arguments is not `wanted`.
bool takeArguments(const QStringList& args, qsizetype wanted, QStringList& plain, bool& subfolders)
{
    // Only sets the flag and appends; callers pass an empty `plain`. The flag may stand anywhere
    // and may repeat: {"D:/v", "--subfolders", "*.txt", "abc"} gives plain {"D:/v", "*.txt",
    // "abc"} and true.
    subfolders = false;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--subfolders"))
            subfolders = true;
        else
            plain.append(arg);
    }
    return plain.size() == wanted;
}

// An empty result from UnencodableCharacter means all of `text` was encoded into `out`. Otherwise
// the returned character is reported and the caller stops with status 2.
bool toGbk(const QString& text, QByteArray& out)
{
    const QString bad = findfiles::UnencodableCharacter(text, &out);
    if (bad.isEmpty())
        return true;
    cliError(QStringLiteral("GBK cannot hold the character \"%1\" of \"%2\"").arg(bad, text));
    return false;
}

int find(const QStringList& args)
{
    QStringList plain;
    bool subfolders = false;
    QByteArray text;
    // `plain.at(2)` is reached only after takeArguments proved there are three, because || stops
    // early. An empty TEXT is refused as a usage error.
    if (!takeArguments(args, 3, plain, subfolders) || plain.at(2).isEmpty()) {
        cliError(QStringLiteral("usage: korvane-cli find FOLDER PATTERN TEXT [--subfolders]"));
        return 2;
    }
    if (!toGbk(plain.at(2), text))
        return 2;
    // Hits are printed from the callback, batch by batch as the job delivers them, so paths come
    // out in the job's order before the report is checked.
    const filework::JobReport report = filework::JobRunner::run(
        findfiles::SearchJob({plain.at(0), plain.at(1), subfolders}, text),
        [](const QList<filework::ItemOutcome>& batch) {
            for (const filework::ItemOutcome& outcome : batch) {
                for (const QString& path : findfiles::Hits(outcome))
                    cliOut(path);
            }
        });
    // Checked in this order: a job-wide error, then a pattern that listed no file at all, then
    // per-file failures through report.ok().
    if (!report.error.isEmpty()) {
        cliError(report.error);
        return 1;
    }
    if (report.itemsListed == 0) {
        cliError(QStringLiteral("no file matches %1 in %2").arg(plain.at(1), plain.at(0)));
        return 1;
    }
    return report.ok() ? 0 : 1;
}

int replace(const QStringList& args)
{
    QStringList plain;
    bool subfolders = false;
    QByteArray from, to;
    if (!takeArguments(args, 4, plain, subfolders) || plain.at(2).isEmpty()) {
        cliError(QStringLiteral(
            "usage: korvane-cli replace FOLDER PATTERN FIND REPLACEMENT [--subfolders]"));
        return 2;
    }
    // Both FIND and REPLACEMENT must encode to GBK. Only FIND must be non-empty; an empty
    // REPLACEMENT passes.
    if (!toGbk(plain.at(2), from) || !toGbk(plain.at(3), to))
        return 2;
    const filework::JobReport report = filework::JobRunner::run(
        findfiles::ReplaceJob({plain.at(0), plain.at(1), subfolders}, from, to),
        [](const QList<filework::ItemOutcome>& batch) {
            for (const filework::ItemOutcome& outcome : batch) {
                for (const QString& path : findfiles::Hits(outcome))
                    cliOut(path);
            }
        });
    // Skipped and failed files go to standard output as tab-separated lines after the hits. They
    // are printed before the error checks, so they appear even when the job also reports an error.
    for (const filework::ItemOutcome& outcome : report.skipped)
        cliOut(QStringLiteral("skipped\t%1\t%2").arg(outcome.path, outcome.reason));
    for (const filework::ItemOutcome& outcome : report.failed)
        cliOut(QStringLiteral("failed\t%1\t%2").arg(outcome.path, outcome.reason));
    if (!report.error.isEmpty()) {
        cliError(report.error);
        return 1;
    }
    if (report.itemsListed == 0) {
        cliError(QStringLiteral("no file matches %1 in %2").arg(plain.at(1), plain.at(0)));
        return 1;
    }
    // Unlike find, a skipped file alone also makes the status 1.
    return report.ok() && report.skipped.isEmpty() ? 0 : 1;
}

// These static objects register both commands in main.cpp's map before main runs.
const CliCommand findCommand("find", "find FOLDER PATTERN TEXT [--subfolders]", find);
const CliCommand replaceCommand("replace", "replace FOLDER PATTERN FIND REPLACEMENT [--subfolders]",
                                replace);

} // namespace
