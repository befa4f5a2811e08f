#include "cli/command.h"

#include <QCoreApplication>
#include <QMap>
#include <cstdio>

namespace {

struct Entry {
    QString usage;
    CliCommand::Handler handler;
};

QMap<QString, Entry>& registry()
{
    static QMap<QString, Entry> commands;
    return commands;
}

int usage()
{
    cliError(QStringLiteral("usage: korvane-cli COMMAND [ARGS...]"));
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
        cliError(QStringLiteral("  ") + it.value().usage);
    return 2;
}

} // namespace

CliCommand::CliCommand(const char* name, const char* usageText, Handler handler)
{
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
    args.removeFirst();
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    auto it = registry().constFind(name);
    if (it == registry().cend()) {
        cliError(QStringLiteral("korvane-cli: unknown command '") + name + QLatin1Char('\''));
        return usage();
    }
    const int status = it.value().handler(args);
    std::fflush(stdout);
    return status;
}
