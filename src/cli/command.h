// Sub-commands of korvane-cli. Each file of this folder registers its commands with a
// static CliCommand; main() dispatches on the first argument.
#pragma once

#include <QStringList>
#include <functional>

struct CliCommand {
    // `args` are the arguments after the command's name. Returns the exit status.
    using Handler = std::function<int(const QStringList& args)>;
    CliCommand(const char* name, const char* usage, Handler handler);
};

// Output helpers: terminal text is UTF-8.
void cliOut(const QString& line);   // a line on standard output
void cliError(const QString& line); // a line on standard error
