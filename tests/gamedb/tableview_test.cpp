/*
 * Tests the read-only uses of a parsed fixture item table. These are RowSearch's filtering of row
 * indexes, tableRows with its CSV and GBK tab-separated exports, and the command-line db command
 * run against a fixture game folder.
 */
#include "gamedb/gamedbfixtures.h"
#include "gamedb/tableview.h"
#include "support/clirun.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

gamedb::ParadoxTable items()
{
    gamedb::ParadoxTable table;
    // EXPECT rather than ASSERT, because a function returning a value cannot use ASSERT. On a
    // failed parse the test goes on with whatever table results.
    EXPECT_TRUE(table.parse(fixture::build(fixture::itemTable()), QStringLiteral("StdItems.DB"), nullptr));
    return table;
}

} // namespace

TEST(RowSearch, MatchesTextOrPinyinInitials)
{
    const gamedb::ParadoxTable table = items();
    const gamedb::RowSearch search(table);
    const QList<std::pair<const char*, QList<int>>> cases = {
        {"", {0, 1, 2, 3, 4}},
        {"jcy", {0, 1}},    // 金创药
        {"JCYDB", {1}},     // 超级金创药大包 by its later initials, any case
        {"mj", {2}},        // 木剑
        {"木", {2}},
        {"sword", {3}},
        {"1200", {0}},
        {"-2147483647", {1}},
        {"31jcy", {}},      // never across two fields
        {"qqq", {}},
    };
    // An empty query matches every row, and the results are row indexes in ascending order.
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(search.matching(u(query)), expected) << query;
}

TEST(TableExport, CsvWithBomAndGbkTabText)
{
    const gamedb::ParadoxTable table = items();
    // Asking for rows 0 and 2 gives the header plus two rows, hence a size of 3.
    QList<QStringList> rows = gamedb::tableRows(table, {0, 2});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].join(QLatin1Char(',')), u("Idx,Name,StdMode,Price,Weight,Bound"));
    // This row carries a comma, double quotes and a tab, to exercise each escaping rule.
    rows.append({u("a,b"), u("say \"hi\""), u("x\ty")});
    const QByteArray csv = gamedb::csvFileBytes(rows);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // In the CSV, a cell holding a comma or a quote is wrapped in quotes and its inner quotes are
    // doubled. A tab is left as it is, and lines end in CRLF.
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)),
              u("Idx,Name,StdMode,Price,Weight,Bound\r\n"
                "0,金创药(小)包,31,1200,1.5,False\r\n"
                "2,木剑,5,,,\r\n"
                "\"a,b\",\"say \"\"hi\"\"\",x\ty\r\n"));
    // The tab-separated export never quotes. A tab inside a cell becomes a space, so "x\ty" comes
    // out as "x y", while commas and quotes pass through.
    const QByteArray tsv = gamedb::tsvGbkFileBytes(rows);
    EXPECT_EQ(tsv, gbk::encode(u("Idx\tName\tStdMode\tPrice\tWeight\tBound\r\n"
                                 "0\t金创药(小)包\t31\t1200\t1.5\tFalse\r\n"
                                 "2\t木剑\t5\t\t\t\r\n"
                                 "a,b\tsay \"hi\"\tx y\r\n")));
}

TEST(DbCli, PrintsATableOrTheMatchingRows)
{
    QTemporaryDir dir;
    const QString folder = fixture::writeVersion(dir.path());
    const CliResult all = runCli({QStringLiteral("db"), dir.path(), QStringLiteral("Monster")});
    EXPECT_EQ(all.status, 0) << all.err.toStdString();
    // The command prints tab-separated text with bare newlines, not the CRLF of the file exports.
    EXPECT_EQ(all.out, u("Name\tRace\tLvl\tHP\n鸡\t0\t1\t5\n骷髅\t1\t12\t80\n沃玛卫士\t2\t25\t300\n"
                         "祖玛教主\t3\t45\t3000\n"));
    // The table name matches regardless of case ("stditems.db" finds StdItems.DB), and --find uses
    // the same search as RowSearch.
    const CliResult found = runCli({QStringLiteral("db"), dir.path(), QStringLiteral("stditems.db"),
                                    QStringLiteral("--find"), QStringLiteral("jcy"), QStringLiteral("--csv")});
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_EQ(found.out, u("Idx,Name,StdMode,Price,Weight,Bound\n0,金创药(小)包,31,1200,1.5,False\n"
                           "1,超级金创药大包,31,-2147483647,-0.25,True\n"));

    writeBytes(folder + QStringLiteral("/Magic.db"), QByteArray("not a table"));
    const CliResult broken = runCli({QStringLiteral("db"), dir.path(), QStringLiteral("Magic")});
    // Exit status 1 means the table exists but cannot be parsed, and the error names the file.
    // Status 2 means no table of that name.
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("Magic.db"))) << broken.err.toStdString();
    const CliResult unknown = runCli({QStringLiteral("db"), dir.path(), QStringLiteral("MapInfo")});
    EXPECT_EQ(unknown.status, 2);
}
