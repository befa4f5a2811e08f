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

// What a console program wrote, as text. The C runtime of Windows writes each line break as
// CR LF; that is undone here, and a CR of the text itself (a line of a CR LF file echoed) stays.
inline QString consoleText(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

inline CliResult runCli(const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(QStringLiteral(KORVANE_CLI), args);
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            consoleText(p.readAllStandardOutput()), consoleText(p.readAllStandardError())};
}
