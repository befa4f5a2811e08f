// Runs korvane-cli as the user runs it and collects what it said.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct CliResult {
    int status = -1;  // -1 when it crashed or did not end in time
    QString out;
    QString err;
};

inline CliResult runCli(const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(QStringLiteral(KORVANE_CLI), args);
    p.waitForFinished(timeoutMs);
    // A console program of Windows ends its lines with CR LF; the lines are what is compared.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char('\r')),
            QString::fromUtf8(p.readAllStandardError()).remove(QLatin1Char('\r'))};
}
