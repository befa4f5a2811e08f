// korvane-cli skeleton|deploy|unpack|copy-config: the empty-server archive, its deployment,
// unpacking an engine package over a version and the configuration copy, as the workbench does
// them. Any refusal or failure ends with a non-zero status and the reasons on standard error.
#include "cli/command.h"

#include "versions/batchupdate.h"
#include "versions/configcopy.h"
#include "versions/deploy.h"
#include "versions/skeleton.h"
#include "versions/zipextract.h"

#include <climits>

namespace {

int failed(const QString& text)
{
    cliError(text);
    return 1;
}

// Shared by deploy and unpack. On failure, INT_MAX lets DescribeExtractFailures list every
// failure, not a shortened list, and the status is 1.
int reportOutcome(const filework::JobReport& report)
{
    if (report.ok())
        return 0;
    return failed(versions::DescribeExtractFailures(report, INT_MAX));
}

int skeleton(const QStringList& args)
{
    if (args.size() != 1) {
        cliError(QStringLiteral("usage: korvane-cli skeleton OUTFILE"));
        return 2;
    }
    QString error;
    if (!versions::WriteSkeletonArchive(args.at(0), &error))
        return failed(error);
    return 0;
}

int deploy(const QStringList& args)
{
    if (args.size() != 1) {
        cliError(QStringLiteral("usage: korvane-cli deploy FOLDER"));
        return 2;
    }
    QString server;
    const filework::JobReport report = versions::DeployEmptyServer(args.at(0), &server);
    // The deployed server's path is printed only when the whole deployment succeeded, so a script
    // can take standard output as the path.
    if (!report.ok())
        return reportOutcome(report);
    cliOut(server);
    return 0;
}

int unpack(const QStringList& args)
{
    if (args.size() != 2) {
        cliError(QStringLiteral("usage: korvane-cli unpack ZIPFILE VERSION"));
        return 2;
    }
    // The target version is refused before the archive is touched; ExtractArchive runs only after
    // an empty refusal.
    const QString refusal = versions::CheckEngineTarget(args.at(1));
    if (!refusal.isEmpty())
        return failed(refusal);
    return reportOutcome(versions::ExtractArchive(args.at(0), args.at(1)));
}

int copyConfig(const QStringList& args)
{
    if (args.size() != 2) {
        cliError(QStringLiteral("usage: korvane-cli copy-config SOURCE VERSION"));
        return 2;
    }
    const QString refusal = versions::CheckConfigSource(args.at(0), args.at(1));
    if (!refusal.isEmpty())
        return failed(refusal);
    // CopyConfigToMaster fills `plan`. Its summary is printed even when some files failed, and
    // then every failure follows on standard error.
    versions::ConfigCopyPlan plan;
    const filework::JobReport report = versions::CopyConfigToMaster(args.at(0), args.at(1), &plan);
    cliOut(versions::ConfigCopySummary(plan));
    if (report.ok())
        return 0;
    return failed(versions::FailureListText(report, INT_MAX));
}

// Each object registers its command with main.cpp's map at static initialization.
const CliCommand skeletonCommand("skeleton", "skeleton OUTFILE", skeleton);
const CliCommand deployCommand("deploy", "deploy FOLDER", deploy);
const CliCommand unpackCommand("unpack", "unpack ZIPFILE VERSION", unpack);
const CliCommand copyConfigCommand("copy-config", "copy-config SOURCE VERSION", copyConfig);

} // namespace
