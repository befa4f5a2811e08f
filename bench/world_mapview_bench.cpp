// The map window on a 1000 x 1000 map: building its walk mask (what the worker thread does: the
// cells out of the file's bytes, then the image), and a repaint of an 1000 x 700 view right after
// a zoom, with 3,000 markers on the map. Goal for both: within one frame (16 ms).
#include "app/mapview.h"
#include "world/mapfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QByteArray& bigMap()
{
    static const QByteArray bytes = [] {
        mapfixture::Shape shape;
        shape.width = 1000;
        shape.height = 1000;
        // Walls every 40 cells and scattered rocks, so the mask is not one colour.
        for (int x = 0; x < 1000; x += 40)
            for (int y = 0; y < 1000; ++y)
                shape.frontBlocked.append({x, y});
        for (int i = 0; i < 50000; ++i)
            shape.backBlocked.append({int((i * 7919LL) % 1000), int((i * 104729LL) % 1000)});
        return mapfixture::make(shape);
    }();
    return bytes;
}

void BM_MaskOfBigMap(benchmark::State& state)
{
    const QByteArray& bytes = bigMap();
    for (auto _ : state) {
        world::MapGrid grid;
        world::ReadMapBytes(bytes, &grid);
        QImage mask = MapView::MaskImage(grid);
        benchmark::DoNotOptimize(mask.constBits());
    }
}
BENCHMARK(BM_MaskOfBigMap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaskImageAlone(benchmark::State& state)
{
    world::MapGrid grid;
    world::ReadMapBytes(bigMap(), &grid);
    for (auto _ : state) {
        QImage mask = MapView::MaskImage(grid);
        benchmark::DoNotOptimize(mask.constBits());
    }
}
BENCHMARK(BM_MaskImageAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepaintAfterZoom(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.map"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bigMap()) != bigMap().size()) {
        state.SkipWithError("cannot write the map");
        return;
    }
    file.close();
    MapView view;
    view.resize(1000, 700);
    view.showMap(path);
    QElapsedTimer wait;
    wait.start();
    while (view.loading() && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (view.mask().isNull()) {
        state.SkipWithError("the map was not loaded");
        return;
    }
    QList<MapMarker> markers;
    for (int i = 0; i < 3000; ++i) {
        MapMarker m;
        m.kind = MapMarker::Kind(i % MapMarker::KindCount);
        m.cell = QPoint((i * 37) % 1000, (i * 91) % 1000);
        m.range = m.kind == MapMarker::Spawn ? 10 : 0;
        m.label = QStringLiteral("marker");
        markers.append(m);
    }
    view.setMarkers(markers);
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    const double scales[] = {view.minScale(), 1.0, 2.0, 4.0, 8.0};
    int step = 0;
    for (auto _ : state) {
        view.setScale(scales[step++ % 5], QPointF(500, 350));
        view.render(&frame);
    }
}
BENCHMARK(BM_RepaintAfterZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
