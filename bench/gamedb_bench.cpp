// The game tables: reading the three tables of a version shaped like a real one (468 items of
// 30 fields, 300 monsters, 78 spells) in process, and the database window's filter over 500
// rows on each keystroke, through the same proxy model the window shows. With
// `--write-version DIR` it writes those tables into DIR/Mud2/DB for bench/gamedb_compare.sh
// and exits.
#include "app/gamedbtablemodel.h"
#include "gamedb/gamedbfixtures.h"
#include "gamedb/tableeditor.h"
#include "gamedb/versiontables.h"

#include "syllablenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QString name(int i)
{
    return benchnames::syllables(i) + QString::number(i % 10);
}

fixture::Table shaped(int records, int fields, int nameSize)
{
    fixture::Table t;
    t.columns.append({4, 4, "Idx"});
    t.columns.append({1, quint8(nameSize), "Name"});
    for (int f = 2; f < fields; ++f)
        t.columns.append({quint8(f % 3 == 0 ? 4 : 3), f % 3 == 0 ? 4 : 2, "F" + QByteArray::number(f)});
    for (int r = 0; r < records; ++r) {
        QList<QVariant> row = {r, name(r)};
        for (int f = 2; f < fields; ++f)
            row.append((r * 31 + f * 17) % 3000);
        t.rows.append(row);
    }
    return t;
}

QString writeTables(const QString& root)
{
    const QString folder = root + QStringLiteral("/Mud2/DB");
    QDir().mkpath(folder);
    writeBytes(folder + QStringLiteral("/StdItems.DB"), fixture::build(shaped(468, 30, 20)));
    writeBytes(folder + QStringLiteral("/Monster.DB"), fixture::build(shaped(300, 22, 14)));
    writeBytes(folder + QStringLiteral("/Magic.DB"), fixture::build(shaped(78, 20, 12)));
    return folder;
}

void ReadThreeTables(benchmark::State& state)
{
    QTemporaryDir dir;
    writeTables(dir.path());
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const gamedb::TableInfo& info : gamedb::versionTables()) {
            gamedb::TableEditor editor;
            editor.open(gamedb::findTable(dir.path(), info.kind), nullptr);
            bytes += editor.table().bytes().size();
            benchmark::DoNotOptimize(editor.table().recordCount());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(ReadThreeTables)->Unit(benchmark::kMillisecond);

// One keystroke: the filter box's text grows or shrinks by a letter and the proxy re-filters
// 500 records, pinyin initials included.
void FilterKeystroke(benchmark::State& state)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("t.DB")), fixture::build(shaped(500, 30, 20)));
    auto editor = std::make_unique<gamedb::TableEditor>();
    editor->open(dir.filePath(QStringLiteral("t.DB")), nullptr);
    GameDbTableModel model(std::move(editor));
    GameDbFilterModel proxy(&model);
    const QStringList queries = {QStringLiteral("j"), QStringLiteral("jc"), QStringLiteral("jcy"),
                                 QString::fromUtf8("金创"), QStringLiteral("12"), QString()};
    qsizetype i = 0;
    for (auto _ : state) {
        proxy.setQuery(queries[i++ % queries.size()]);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(FilterKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-version") == 0) {
        writeTables(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
