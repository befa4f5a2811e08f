// korvane-cli compare LEFT RIGHT [--scripts] [--exclude PATTERN]... [--include PATTERN]...:
// the entries of two folder trees that are not the same, one line each ("M", "L", "R" or
// "E path: reason"), in tree order; exit 0 when the trees are the same, 1 when they differ,
// 2 when the compare was refused.
// korvane-cli diff LEFT_FILE RIGHT_FILE: the unified diff of two text files read as GBK
// (UTF-8 behind a byte-order mark), printed in UTF-8; the same exit statuses.
#include "cli/command.h"

#include "common/u8.h"
#include "compare/comparetext.h"
#include "compare/foldercompare.h"

#include <cstdio>

namespace {

int compareFolders(const QStringList& args)
{
    QStringList roots;
    compare::CompareOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--scripts")) {
            options.scriptsOnly = true;
        } else if ((a == QLatin1String("--exclude") || a == QLatin1String("--include")) && i + 1 < args.size()) {
            (a == QLatin1String("--exclude") ? options.exclude : options.include) << args.at(++i);
        } else if (a.startsWith(QLatin1String("--"))) {
            roots.clear();
            break;
        } else {
            roots << a;
        }
    }
    if (roots.size() != 2) {
        cliError(QStringLiteral(
            "usage: korvane-cli compare LEFT RIGHT [--scripts] [--exclude PATTERN]... [--include PATTERN]..."));
        return 2;
    }
    const QString refusal = compare::RefuseRoots(roots.at(0), roots.at(1));
    if (!refusal.isEmpty()) {
        cliError(refusal);
        return 2;
    }
    bool differ = false;
    const filework::JobReport report = filework::JobRunner::run(
        compare::CompareFoldersJob(roots.at(0), roots.at(1), options),
        [&](const QList<filework::ItemOutcome>& batch) {
            for (const filework::ItemOutcome& o : batch) {
                const auto e = o.value.value<compare::CompareEntry>();
                if (e.status == compare::Status::Same)
                    continue;
                differ = true;
                QString line = compare::StatusLetter(e.status) + QLatin1Char(' ') + e.relative;
                if (e.status == compare::Status::Error)
                    line += QStringLiteral(": ") + e.reason;
                cliOut(line);
            }
        });
    if (!report.error.isEmpty()) {
        cliError(report.error);
        return 2;
    }
    return differ ? 1 : 0;
}

int diffFiles(const QStringList& args)
{
    if (args.size() != 2) {
        cliError(QStringLiteral("usage: korvane-cli diff LEFT_FILE RIGHT_FILE"));
        return 2;
    }
    const compare::CompareBytes left = compare::ReadCompareBytes(args.at(0));
    const compare::CompareBytes right = compare::ReadCompareBytes(args.at(1));
    for (const compare::CompareBytes* t : {&left, &right}) {
        if (!t->error.isEmpty()) {
            cliError(t->error);
            return 2;
        }
    }
    const QList<compare::DiffHunk> hunks = compare::DiffByteLines(left.lines, right.lines);
    // Only the printed lines are decoded, and the whole diff goes out in one write.
    const QByteArray out = compare::UnifiedDiff(left, right, args.at(0), args.at(1), hunks);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return hunks.isEmpty() ? 0 : 1;
}

const CliCommand compareCommand("compare",
                                "compare LEFT RIGHT [--scripts] [--exclude PATTERN]... [--include PATTERN]...",
                                compareFolders);
const CliCommand diffCommand("diff", "diff LEFT_FILE RIGHT_FILE", diffFiles);

} // namespace
