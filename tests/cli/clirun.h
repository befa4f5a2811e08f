// Runs korvane-cli as the user runs it and keeps what it said and its exit status.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct CliResult {
    int status = -1;   // -1 when it crashed or did not end in time
    QString out;
    QString err;
};

inline CliResult runCli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KORVANE_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
