// The version's names as the editor meets them, for a large version: 5,000 items of 30 fields,
// 1,000 monsters, 400 maps. Reading them (done once per version, off the user-interface
// thread), one keystroke in an item argument with a broad query (every candidate's note
// included, as the hint list gets them), and the script check of a 2,000-line script whose
// every line names an item, a monster or a map.
#include "editor/gamenames.h"
#include "editor/scriptmodel.h"
#include "gamedb/gamedbfixtures.h"

#include "syllablenames.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString name(int i)
{
    return benchnames::syllables(i) + QString::number(i);
}

fixture::Table shaped(int records, int fields, const char* explained)
{
    fixture::Table t;
    t.recordsPerBlock = 20;
    t.columns.append({4, 4, "Idx"});
    t.columns.append({1, 20, "Name"});
    t.columns.append({3, 2, explained});
    for (int f = 3; f < fields; ++f)
        t.columns.append({3, 2, "F" + QByteArray::number(f)});
    for (int r = 0; r < records; ++r) {
        QList<QVariant> row = {r, name(r), r % 50};
        for (int f = 3; f < fields; ++f)
            row.append((r * 31 + f * 17) % 3000);
        t.rows.append(row);
    }
    return t;
}

struct BigVersion {
    QTemporaryDir dir;
    BigVersion()
    {
        const QString db = dir.path() + QStringLiteral("/Mud2/DB");
        const QString envir = dir.path() + QStringLiteral("/Mir200/Envir");
        QDir().mkpath(db);
        QDir().mkpath(envir);
        writeBytes(db + QStringLiteral("/StdItems.DB"), fixture::build(shaped(5000, 30, "StdMode")));
        writeBytes(db + QStringLiteral("/Monster.DB"), fixture::build(shaped(1000, 22, "Lvl")));
        QByteArray maps;
        for (int m = 0; m < 400; ++m)
            maps += "[" + QByteArray::number(m) + " " + gbk::encode(name(m)) + " 0]\r\n";
        writeBytes(envir + QStringLiteral("/MapInfo.txt"), maps);
    }
};

void ReadNames(benchmark::State& state)
{
    BigVersion version;
    for (auto _ : state)
        benchmark::DoNotOptimize(gamenames::GameNames::Read(version.dir.path()));
}
BENCHMARK(ReadNames)->Unit(benchmark::kMillisecond);

void ItemKeystroke(benchmark::State& state)
{
    BigVersion version;
    const auto names = gamenames::GameNames::Read(version.dir.path());
    const QByteArray query = gbk::lit("j");  // every name with a 金, 剑, 铁, 决, 戒...
    qsizetype offered = 0;
    for (auto _ : state) {
        const QList<HintEntry> entries = names->search(gamenames::NameKind::Item, query);
        QStringList notes;
        notes.reserve(entries.size());
        for (const HintEntry& e : entries)
            notes.append(names->note(gamenames::NameKind::Item, e.word));
        offered = entries.size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["offered"] = double(offered);
}
BENCHMARK(ItemKeystroke)->Unit(benchmark::kMicrosecond);

void CheckNamedScript(benchmark::State& state)
{
    BigVersion version;
    script::CheckContext context;
    context.names = gamenames::GameNames::Read(version.dir.path());
    QByteArray text = "[@main]\r\n#IF\r\n#ACT\r\n";
    for (int i = 0; i < 2000; ++i) {
        const char* command = i % 3 == 0 ? "GIVE " : i % 3 == 1 ? "MONGEN " : "MAPMOVE ";
        // One name in ten is misspelt, so the nearest-name search runs too.
        const QByteArray known = gbk::encode(name(i % 3 == 2 ? i % 400 : i % 1000));
        text += command + (i % 10 == 0 ? known + "x" : known) + " 1 1\r\n";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(script::CheckScript(text, context));
}
BENCHMARK(CheckNamedScript)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
