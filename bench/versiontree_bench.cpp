// Listing a folder of 10,000 entries into the version tree, against `ls -f` on the same
// folder. bench/versiontree_bench.sh runs both and prints the ratio.
#include "support/scriptedplatform.h"
#include "versions/versiontree.h"
#include "versions/versiontreelister.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace {

// 200 folders and 9,800 files, names as a version's quest folder holds them.
const QString& bigFolder()
{
    // The folder is created once per process and shared by every benchmark here. QTemporaryDir
    // removes it when static objects are destroyed at exit.
    static QTemporaryDir dir;
    // The folder is filled only on the first call, so later benchmarks time the listing without
    // the setup. 200 folders plus 9,800 files give the 10,000 rows checked below.
    static bool made = false;
    if (!made) {
        made = true;
        QDir root(dir.path());
        for (int i = 0; i < 200; ++i)
            root.mkdir(QString::fromUtf8("任务%1").arg(i));
        for (int i = 0; i < 9800; ++i) {
            QFile f(root.filePath(QString::fromUtf8("脚本%1.txt").arg(i)));
            // Opening for writing creates the empty file. The QFile closes it when it goes out of
            // scope at the end of the loop body.
            f.open(QIODevice::WriteOnly);
        }
    }
    static const QString path = dir.path();
    return path;
}

void BM_VersionTreeLevel(benchmark::State& state)
{
    ScriptedPlatform platform;
    QTreeView view;
    view.resize(200, 600);
    view.show();
    // The tree is built once. Each iteration rebuilds it over the same shown view, so layout and
    // painting are part of the measured time.
    VersionTree tree(&view, platform, {});
    const QString path = bigFolder();
    for (auto _ : state) {
        tree.rebuild(path);
        // The rebuild ends outside the call, so events are processed until busy() turns false.
        // WaitForMoreEvents blocks between events instead of spinning.
        while (tree.busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();  // let the view lay out and paint, as the user would see it
        const QModelIndex root = tree.model()->rootIndex();
        // The run fails unless the root level holds all 10,000 entries and is expanded.
        if (tree.model()->rowCount(root) != 10000 || !view.isExpanded(root))
            state.SkipWithError("the level is not shown whole");
    }
}
BENCHMARK(BM_VersionTreeLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ListFolderLevelOnly(benchmark::State& state)
{
    const QString path = bigFolder();
    for (auto _ : state) {
        // Times the listing on its own, with no model or view, to separate its cost from the
        // tree's.
        const FolderLevel level = ListFolderLevel(path);
        benchmark::DoNotOptimize(level.names.size());
    }
}
BENCHMARK(BM_ListFolderLevelOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LsF(benchmark::State& state)
{
    // ls needs the path as local 8-bit file-name bytes. The QByteArray lives to the end of the
    // function, so argv stays valid.
    const QByteArray path = QFile::encodeName(bigFolder());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirecting the output of ls to /dev/null keeps terminal output out of the timing.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("ls"), const_cast<char*>("-f"),
                    const_cast<char*>(path.constData()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        // posix_spawnp searches PATH for ls. A nonzero result means the process did not start, so
        // the loop stops.
        if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("ls did not start");
            break;
        }
        int status = 0;
        // Waiting for ls to exit makes each iteration time a whole run.
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_LsF)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already taken the Qt options out of argc and argv, so the benchmark library
    // sees only the arguments left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
