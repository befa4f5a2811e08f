// The colouring of a 200 KB script: all of it at once (what a first full view would cost at the
// most), and one screen of 60 lines (what typing costs).
#include "editor/scriptlexer.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray makeScript(qsizetype bytes)
{
    const QByteArray section =
        "[@label]\r\n#IF\r\nCHECKLEVEL 30\r\n#ACT\r\nGIVE 屠龙宝刀 1\r\nGOTO @next ;说明\r\n"
        "#ELSESAY\r\n你的等级不够。\\ \\<返回/@main> <$USERNAME> {FCOLOR/254}\r\n\r\n";
    QByteArray text;
    while (text.size() < bytes)
        text += section;
    return text;
}

const scriptlexer::Commands kCommands = {{"CHECKLEVEL", 1}, {"GIVE", 2}, {"GOTO", 3}};

void BM_StyleWholeScript200K(benchmark::State& state)
{
    const QByteArray text = makeScript(200 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(scriptlexer::StyleText(text, kCommands));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_StyleWholeScript200K)->Unit(benchmark::kMicrosecond);

void BM_StyleOneScreen(benchmark::State& state)
{
    const QByteArray text = makeScript(200 * 1024);
    qsizetype end = 0;
    for (int line = 0; line < 60; ++line)
        end = text.indexOf('\n', end) + 1;
    const QByteArray screen = text.left(end);
    for (auto _ : state)
        benchmark::DoNotOptimize(scriptlexer::StyleText(screen, kCommands));
}
BENCHMARK(BM_StyleOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
