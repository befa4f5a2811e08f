/*
 * Picks and runs a command of korvane-cli-full. Each command file defines a static CliCommand,
 * whose constructor adds its name, usage and handler to a shared map before main runs. main drops
 * the program path and takes the first argument. It answers `--version` and the help forms itself;
 * any other name is looked up in the map and its handler gets the remaining arguments, and the
 * handler's status becomes the exit status. cliOut and cliError write one UTF-8 line, with a
 * newline, to standard output and standard error.
 */
#include "cli/command.h"

#include <QCoreApplication>
#include <QMap>
#include <cstdio>

namespace {

struct Entry {
    QString usage;
    CliCommand::Handler handler;
};

// A function-local static exists before first use. The CliCommand constructors in other files can
// therefore register, whatever order static objects start in.
QMap<QString, Entry>& registry()
{
    static QMap<QString, Entry> commands;
    return commands;
}

// What each command does, one line for `--help`. A command missing here is still listed, by its
// usage alone.
const QMap<QString, const char*>& summaries()
{
    // Keys must equal the registered names; an unmatched entry is never shown.
    static const QMap<QString, const char*> lines = {
        {QStringLiteral("batch-update"), "copy files of a version into several versions, as \"确定更新\""},
        {QStringLiteral("check"), "check a version's scripts, as path:line: message"},
        {QStringLiteral("compare"), "compare two versions or folders; one line per entry that differs"},
        {QStringLiteral("copy-config"), "copy another server's configuration into a version"},
        {QStringLiteral("db"), "print a table of a version's game database (StdItems, Monster, Magic)"},
        {QStringLiteral("deploy"), "deploy the empty server into a folder; prints the version path"},
        {QStringLiteral("diff"), "a unified diff of two GBK text files, in UTF-8"},
        {QStringLiteral("find"), "list the files of a folder that hold a text"},
        {QStringLiteral("hint"), "search a word file or prepared index as autocomplete does, or prepare one"},
        {QStringLiteral("ini"), "read, write or delete a key of an INI file (GBK)"},
        {QStringLiteral("newserver"), "copy a base server, or write a new server's ports and name"},
        {QStringLiteral("pinyin"), "the pinyin initials and full pinyin of a text"},
        {QStringLiteral("replace"), "replace a text in the files of a folder"},
        {QStringLiteral("resolve"), "the file a script line's call refers to"},
        {QStringLiteral("skeleton"), "write the stored empty-server archive"},
        {QStringLiteral("unpack"), "unpack an engine package over a version"},
        {QStringLiteral("world"), "check a version's maps, spawns, NPCs and map links"},
    };
    return lines;
}

QString help()
{
    QString text = QStringLiteral(
        "usage: korvane-cli COMMAND [ARGS...]\n"
        "Text on the command line and the terminal is UTF-8; files are read and written as GBK.\n"
        "\n"
        "Commands:\n");
    // QMap iterates in key order, so `--help` lists the commands alphabetically.
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) {
        const char* summary = summaries().value(it.key(), nullptr);
        // leftJustified pads to 14 and does not cut longer names, so those only push their summary
        // right.
        text += QStringLiteral("  %1%2\n").arg(it.key().leftJustified(14),
                                                summary ? QString::fromUtf8(summary) : QString());
    }
    text += QStringLiteral("\n'korvane-cli help COMMAND' shows how to call one; 'korvane-cli --version' the version.");
    return text;
}

QString commandHelp(const QString& name)
{
    // operator[] would insert an empty entry for an unknown name; helpCommand calls this only
    // after `contains`.
    const Entry& entry = registry()[name];
    // A usage with alternatives ("newserver copy BASE TARGET | write ...") gets a line for each,
    // every one naming the command.
    QStringList forms;
    // "hint FILE QUERY | hint --build WORDFILE OUTFILE" already names the command in each form and
    // is kept as is. "newserver copy BASE TARGET | write TARGET ..." gets "newserver " put before
    // "write TARGET ...". Later lines are indented seven spaces to sit under the text after
    // "usage: ".
    for (QString form : entry.usage.split(QLatin1Char('|'))) {
        form = form.trimmed();
        if (form != name && !form.startsWith(name + QLatin1Char(' ')))
            form = name + QLatin1Char(' ') + form;
        forms.append(QStringLiteral("korvane-cli ") + form);
    }
    QString text = QStringLiteral("usage: ") + forms.join(QStringLiteral("\n       "));
    if (const char* summary = summaries().value(name, nullptr))
        text += QLatin1Char('\n') + QString::fromUtf8(summary);
    return text;
}

// `help`, `help COMMAND`, `--help` and `-h`: on standard output, exit 0; an unknown command
// after `help` is an error.
int helpCommand(const QStringList& args)
{
    if (args.isEmpty()) {
        cliOut(help());
        return 0;
    }
    // `help` followed by more than one argument, or by an unknown name, lands in the error below
    // with all the arguments joined.
    if (args.size() == 1 && registry().contains(args.first())) {
        cliOut(commandHelp(args.first()));
        return 0;
    }
    cliError(QStringLiteral("korvane-cli: unknown command '") + args.join(QLatin1Char(' '))
             + QStringLiteral("' (korvane-cli --help lists them)"));
    return 2;
}

} // namespace

CliCommand::CliCommand(const char* name, const char* usageText, Handler handler)
{
    // QMap::insert replaces an earlier entry of the same name, so the last constructor to run
    // wins.
    registry().insert(QString::fromUtf8(name), Entry{QString::fromUtf8(usageText), std::move(handler)});
}

void cliOut(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void cliError(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // The first argument is the program path.
    args.removeFirst();
    if (args.isEmpty()) {
        // With no command at all, help goes to standard error with status 2, unlike an explicit
        // `help`, which prints to standard output and returns 0.
        cliError(help());
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--version")) {
        // KORVANE_VERSION must be a string literal macro; it is joined to the text at compile
        // time.
        cliOut(QStringLiteral("korvane-cli " KORVANE_VERSION));
        return 0;
    }
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h"))
        return helpCommand(args);
    auto it = registry().constFind(name);
    if (it == registry().cend()) {
        cliError(QStringLiteral("korvane-cli: unknown command '") + name
                 + QStringLiteral("' (korvane-cli --help lists them)"));
        return 2;
    }
    const int status = it.value().handler(args);
    std::fflush(stdout);
    return status;
}
