// The GBK literal searcher against memmem over a 100 MB GBK script text: one full pass each
// (the literal is absent, so every byte is looked at), and a pass that goes through every match
// of a common word; and replacing that word throughout a 10 MB script against a plain replace-all.
// bench/gbksearch_compare.sh runs the pairs interleaved and gives the ratio.
#include "common/gbk.h"
#include "filework/gbksearcher.h"
#include "versions/filesearch.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstring>

namespace {

constexpr qsizetype kBufferBytes = 100 * 1024 * 1024;

// Script text as a version holds it: commands, conditions and Chinese dialogue, numbered so
// no two blocks are alike.
const QByteArray& buffer()
{
    static const QByteArray text = [] {
        QByteArray out;
        out.reserve(kBufferBytes + 4096);
        for (int i = 0; out.size() < kBufferBytes; ++i) {
            const QString block = QString::fromUtf8(
                "[@main_%1]\r\n#IF\r\nCHECKLEVEL > %2\r\nCHECKITEM 金创药(小量) %3\r\n#ACT\r\n"
                "TAKE 金创药(小量) 1\r\nGIVE 回城卷 1\r\nSENDMSG 6 \"欢迎来到盟重土城，勇士%1！\"\r\n"
                "GOTO @next_%1\r\n#ELSEACT\r\nMOV D%2 %3\r\n#SAY\r\n你好，<$USERNAME>，我是土城的老兵，"
                "这里有些药品和装备。\\ \\<购买/@buy_%1> <离开/@exit>\r\n;注释：第%1号对话\r\n\r\n")
                .arg(i).arg(i % 60).arg(i % 7);
            out.append(gbk::encode(block));
        }
        out.truncate(kBufferBytes);
        return out;
    }();
    return text;
}

// Literals the text does not hold: a Chinese one and an ASCII one.
QByteArray absentLiteral(int which)
{
    return which == 0 ? gbk::encode(QString::fromUtf8("屠龙宝刀"))
                      : QByteArray("GIVEDRAGONSWORD");
}

void GbkSearcherFullPass(benchmark::State& state)
{
    const QByteArray& text = buffer();
    const filework::GbkLiteralSearcher searcher(absentLiteral(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(searcher.indexIn(text.constData(), text.size()));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void MemmemFullPass(benchmark::State& state)
{
    const QByteArray& text = buffer();
    const QByteArray literal = absentLiteral(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(::memmem(text.constData(), size_t(text.size()),
                                          literal.constData(), size_t(literal.size())));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void GbkSearcherIgnoreCaseFullPass(benchmark::State& state)
{
    const QByteArray& text = buffer();
    const filework::GbkLiteralSearcher searcher("givedragonsword", true);
    for (auto _ : state)
        benchmark::DoNotOptimize(searcher.indexIn(text.constData(), text.size()));
    state.SetBytesProcessed(state.iterations() * text.size());
}

// Every match of a word that occurs once a block ("勇士", about 400,000 times).
void GbkSearcherEveryMatch(benchmark::State& state)
{
    const QByteArray& text = buffer();
    const QByteArray literal = gbk::encode(QString::fromUtf8("勇士"));
    const filework::GbkLiteralSearcher searcher(literal);
    for (auto _ : state) {
        const qsizetype length = filework::GbkLiteralSearcher::textLength(text.constData(), text.size());
        qint64 count = 0;
        for (qsizetype at = searcher.indexInText(text.constData(), length); at >= 0;
             at = searcher.indexInText(text.constData(), length, at + literal.size(), true))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void MemmemEveryMatch(benchmark::State& state)
{
    const QByteArray& text = buffer();
    const QByteArray literal = gbk::encode(QString::fromUtf8("勇士"));
    for (auto _ : state) {
        qint64 count = 0;
        const char* p = text.constData();
        const char* end = p + text.size();
        while (const void* hit = ::memmem(p, size_t(end - p), literal.constData(), size_t(literal.size()))) {
            ++count;
            p = static_cast<const char*>(hit) + literal.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// Replacing every match of that word in a 10 MB script, as a replace across files does with
// each file, against a plain replace-all of the same bytes built on memmem.
constexpr qsizetype kScriptBytes = 10 * 1024 * 1024;

void ReplacerEveryMatch(benchmark::State& state)
{
    const QByteArray text = buffer().left(kScriptBytes);
    const filesearch::Replacer replacer(gbk::encode(QString::fromUtf8("勇士")),
                                        gbk::encode(QString::fromUtf8("英雄")));
    QByteArray out;
    for (auto _ : state) {
        replacer.apply(text.constData(), text.size(), out);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void MemmemReplaceAll(benchmark::State& state)
{
    const QByteArray text = buffer().left(kScriptBytes);
    const QByteArray literal = gbk::encode(QString::fromUtf8("勇士"));
    const QByteArray replacement = gbk::encode(QString::fromUtf8("英雄"));
    QByteArray out;
    for (auto _ : state) {
        out.clear();
        out.reserve(text.size() + 64);
        const char* p = text.constData();
        const char* end = p + text.size();
        while (const void* hit = ::memmem(p, size_t(end - p), literal.constData(), size_t(literal.size()))) {
            const char* at = static_cast<const char*>(hit);
            out.append(p, at - p);
            out.append(replacement);
            p = at + literal.size();
        }
        out.append(p, end - p);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(GbkSearcherFullPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MemmemFullPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GbkSearcherIgnoreCaseFullPass)->Unit(benchmark::kMillisecond);
BENCHMARK(GbkSearcherEveryMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(MemmemEveryMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplacerEveryMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(MemmemReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
