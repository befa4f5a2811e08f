// The hint search at keystroke speed: one search over a realistic index (ASCII and hanzi
// commands mixed) by the literal rules and by HintIndex, and the whole path from a typed
// character to the hint list on screen with a query that matches most of a 5,000-entry index.
#include "app/qtplatform.h"
#include "common/gbk.h"
#include "editor/autocomplete.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/hintcorpus.h"
#include "editor/hintindex.h"
#include "editor/hintlist.h"
#include "editor/hintreference.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

constexpr int kQueries = 512;

// Counts the paint events of a widget, to show that the timed span includes the list's frame.
class PaintCounter : public QObject {
public:
    qsizetype paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void ReferenceSearch(benchmark::State& state)
{
    const QList<HintEntry> entries = hintcorpus::realisticEntries(int(state.range(0)));
    const QList<QByteArray> queries = hintcorpus::randomQueries(entries, kQueries);
    qsizetype i = 0, results = 0;
    for (auto _ : state) {
        const QList<HintEntry> found = hintref::search(entries, queries[i++ % kQueries]);
        results += found.size();
        benchmark::DoNotOptimize(found.constData());
    }
    state.counters["results"] = benchmark::Counter(double(results), benchmark::Counter::kAvgIterations);
}

void HintIndexSearch(benchmark::State& state)
{
    const QList<HintEntry> entries = hintcorpus::realisticEntries(int(state.range(0)));
    const QList<QByteArray> queries = hintcorpus::randomQueries(entries, kQueries);
    HintIndex index;
    for (const HintEntry& e : entries)
        index.Add(e.word, e.kind);
    qsizetype i = 0, results = 0;
    for (auto _ : state) {
        const QList<HintEntry> found = index.Search(queries[i++ % kQueries]);
        results += found.size();
        benchmark::DoNotOptimize(found.constData());
    }
    state.counters["results"] = benchmark::Counter(double(results), benchmark::Counter::kAvgIterations);
}

// Filling the index once, as the first press of the switch does.
void HintIndexAdd(benchmark::State& state)
{
    const QList<HintEntry> entries = hintcorpus::realisticEntries(int(state.range(0)));
    for (auto _ : state) {
        HintIndex index;
        for (const HintEntry& e : entries)
            index.Add(e.word, e.kind);
        benchmark::DoNotOptimize(index.size());
    }
}

// A key press in the editor, Scintilla's character-added notification, the search, the list
// model refilled, the list placed and shown, and the pending layout and paint run: everything
// between the keystroke and the list on screen. The index holds 5,000 entries, nine in ten of
// which begin with "c" (by letter or by pinyin), and "c" is typed at the start of a line.
void TypedCharacterToListShown(benchmark::State& state)
{
    QtPlatform platform;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    auto* editor = new CodeEditor(tabs);
    tabs->addTab(editor, QString());
    layout->addWidget(tabs);
    DocumentWorkspace workspace(tabs, editor, platform);
    auto* list = new HintList(&window);
    HintIndex index;
    const QList<HintEntry> corpus = hintcorpus::realisticEntries(5000);
    const QList<QByteArray> hanziC = {gbk::lit("传送"), gbk::lit("长按"), gbk::lit("重复"),
                                      gbk::lit("长度"), gbk::lit("长江")};
    for (int i = 0; i < 5000; ++i) {
        if (i % 10 == 9)
            index.Add(corpus[i].word, corpus[i].kind);
        else if (i % 10 == 8)
            index.Add(hanziC[i % hanziC.size()] + QByteArray::number(i), 2);
        else
            index.Add("CHECK" + corpus[i].word, 1);
    }
    Autocomplete autocomplete(editor, &workspace, list, index);
    window.resize(900, 600);
    window.show();
    QApplication::processEvents();
    PaintCounter painted;
    list->viewport()->installEventFilter(&painted);

    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor->clearAll();
        list->hide();
        QApplication::processEvents();
        state.ResumeTiming();

        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
        shown += list->isVisible() ? list->count() : 0;
    }
    state.counters["candidates"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
    state.counters["paints"] = benchmark::Counter(double(painted.paints), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(ReferenceSearch)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HintIndexSearch)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HintIndexAdd)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(TypedCharacterToListShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
