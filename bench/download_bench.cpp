// Downloading a 200 MB file from a local HTTP server with the Downloader (through its own
// thread and queued events, as the progress window uses it) against the curl command-line
// tool fetching the same address. bench/download_bench.sh prints the ratio (goal: <= 1.1).
#include "remote/downloader.h"

#include "remote/download_servers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp so that curl runs with this process's environment.
extern char** environ;

namespace {

// Both benchmarks check and count against this size. The file is written in 1 MB blocks, and 200
// of them make exactly this size.
constexpr qint64 kSize = 200LL * 1024 * 1024;

// The servers are built on the first call and shared by both benchmarks. The served file is
// written only once, so the second benchmark reuses it.
DownloadServers& server()
{
    static DownloadServers servers;
    static bool made = false;
    if (!made) {
        made = true;
        QFile f(servers.root() + QStringLiteral("/big.bin"));
        f.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        // Each byte comes from its index. For example, i = 1 gives 131, and i = 128 gives 0x4180 ^
        // 1, whose low byte is 0x81.
        for (int i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 131) ^ (i >> 7));
        for (qint64 written = 0; written < kSize; written += block.size())
            f.write(block);
    }
    return servers;
}

void BM_Downloader(benchmark::State& state)
{
    DownloadServers& s = server();
    if (!s.ok()) {
        state.SkipWithError("local HTTP server did not start");
        return;
    }
    QTemporaryDir target;
    Downloader downloader;
    DownloadSettings settings;
    settings.direction = DownloadSettings::kDownload;
    settings.sourceAddress = s.http(QStringLiteral("/files/big.bin"));
    settings.targetPath = target.filePath(QStringLiteral("big.bin"));
    // Each pass gets a fresh event loop that the Ended event quits. The connection goes away with
    // the loop, so handlers do not pile up on the downloader.
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&downloader, &Downloader::transferEvent, &loop, [&](int event, qint64) {
            if (event == Downloader::Ended)
                loop.quit();
        });
        if (!downloader.start(settings)) {
            state.SkipWithError("start refused");
            break;
        }
        loop.exec();
        // A transfer must both succeed and deliver every byte. If not, the run is marked as an
        // error but the loop still continues.
        if (!downloader.lastSucceeded() || downloader.bytesDone() != kSize)
            state.SkipWithError("transfer failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_Downloader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_CurlCli(benchmark::State& state)
{
    DownloadServers& s = server();
    if (!s.ok()) {
        state.SkipWithError("local HTTP server did not start");
        return;
    }
    QTemporaryDir target;
    const QByteArray out = QFile::encodeName(target.filePath(QStringLiteral("big.bin")));
    const QByteArray url = s.http(QStringLiteral("/files/big.bin")).toUtf8();
    // The arguments are built once, outside the timed loop. -f makes curl exit with a nonzero
    // status on an HTTP error, and out and url must stay alive as long as argv does.
    char* argv[] = {const_cast<char*>("curl"), const_cast<char*>("-s"), const_cast<char*>("-f"),
                    const_cast<char*>("-o"), const_cast<char*>(out.constData()),
                    const_cast<char*>(url.constData()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("curl did not start");
            break;
        }
        int status = 0;
        // waitpid blocks, so each timed pass covers the whole curl process, its start-up included.
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_CurlCli)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    // The Downloader works through its own thread and queued events, so the application object has
    // to exist before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
