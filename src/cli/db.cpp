// korvane-cli db VERSION TABLE [--find TEXT] [--csv]: a game table of a version (StdItems,
// Monster or Magic, or the path of a .DB file) as tab-separated or comma-separated UTF-8 text,
// all records or those matching TEXT as the database window's filter matches them.
#include "cli/command.h"

#include "gamedb/paradoxtable.h"
#include "gamedb/tableview.h"
#include "gamedb/versiontables.h"

#include <QFileInfo>

#include <cstdio>

namespace {

int dbCommand(const QStringList& arguments)
{
    QStringList args = arguments;
    const bool csv = args.removeAll(QStringLiteral("--csv")) > 0;
    QString find;
    const qsizetype findAt = args.indexOf(QStringLiteral("--find"));
    if (findAt >= 0) {
        if (findAt + 1 >= args.size()) {
            cliError(QStringLiteral("korvane-cli db: --find needs a text"));
            return 2;
        }
        find = args[findAt + 1];
        args.remove(findAt, 2);
    }
    if (args.size() != 2) {
        cliError(QStringLiteral("usage: korvane-cli db VERSION TABLE [--find TEXT] [--csv]"));
        return 2;
    }
    QString path;
    gamedb::TableKind kind;
    if (gamedb::tableKindFromName(args[1], &kind)) {
        path = gamedb::findTable(args[0], kind);
        if (path.isEmpty()) {
            cliError(QStringLiteral("korvane-cli db: %1 has no Mud2/DB/%2")
                         .arg(args[0], QLatin1String(gamedb::tableInfo(kind).fileName)));
            return 1;
        }
    } else if (QFileInfo(args[1]).isFile()) {
        path = args[1];
    } else {
        cliError(QStringLiteral("korvane-cli db: TABLE is StdItems, Monster, Magic or a .DB file, not ")
                 + args[1]);
        return 2;
    }
    gamedb::ParadoxTable table;
    QString error;
    if (!table.read(path, &error)) {
        cliError(error);
        return 1;
    }
    QList<int> records;
    if (find.isEmpty()) {
        for (int r = 0; r < table.recordCount(); ++r)
            records.append(r);
    } else {
        records = gamedb::RowSearch(table).matching(find);
    }
    const QList<QStringList> rows = gamedb::tableRows(table, records);
    const QByteArray out = (csv ? gamedb::csvText(rows, u"\n") : gamedb::tsvText(rows, u"\n")).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

const CliCommand dbCli("db", "db VERSION TABLE [--find TEXT] [--csv]", dbCommand);

} // namespace
