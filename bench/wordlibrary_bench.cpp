// Loading the word library against the mariadb command-line client fetching the same rows:
// 10,000 published entries in a scratch database of the demo website's server. Run it with
// bench/wordlibrary_compare.sh, which starts the site and prints the ratio.
#ifndef KORVANE_BUILD_DIR
#define KORVANE_BUILD_DIR KORVANE_SOURCE_DIR "/build"
#endif
#include "remote/testsite.h"
#include "remote/sqlstatements.h"
#include "remote/wordlibrary.h"

#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 10000;
std::unique_ptr<TestSite> g_site;

void fill(TestSite& site)
{
    // Commands of 2 to 40 bytes and Chinese explanations, in a server order that is not the
    // order of their lengths; a tenth unpublished, so the query has something to leave out.
    site.run("INSERT INTO `dy_jiaobenciku_field` (`aid`, `suoshuwenzi`, `suoshujieshi`, `suoshuyinqing`, "
             "`suoshutiaojian`, `suoshukaifang`, `suoshurenwu`) "
             "SELECT seq, CONCAT(ELT(1 + seq % 6, 'GIVE', 'CHECKLEVELEX', 'MAPMOVE', '#IF', 'SENDMSG', '关闭'), "
             "REPEAT('X', (seq * 7919) % 30), seq), "
             "CONCAT('给予物品或金币：GIVE 物品名称 数量，第', seq, '条'), "
             "ELT(1 + seq % 4, '通用', 'GOM', 'GEE', 'HGE'), 1 + seq % 3, IF(seq % 10 = 0, 1, 0), 2 "
             "FROM seq_1_to_" + QByteArray::number(kRows + kRows / 9));
}

void BM_LoadWordLibrary(benchmark::State& state)
{
    WordLibrary lib;
    for (auto _ : state) {
        if (!LoadWordLibrary(g_site->settings(), lib))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(lib.data());
    }
    state.counters["rows"] = double(lib.size());
}

// The client with `query` (SqlStatements::publishedWords() for the real comparison, a bare
// SELECT 1 for what starting the client and connecting alone cost).
void runClient(benchmark::State& state, const QByteArray& query)
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    if (client.isEmpty()) {
        state.SkipWithError("no mariadb client");
        return;
    }
    const RemoteSettings& s = g_site->settings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), QString::fromUtf8(s.password));
    const QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                              QStringLiteral("-h"), QString::fromUtf8(s.host),
                              QStringLiteral("-P"), QString::number(s.port),
                              QStringLiteral("-u"), QString::fromUtf8(s.user),
                              QStringLiteral("--default-character-set=gbk"), QStringLiteral("--batch"),
                              QStringLiteral("--skip-column-names"),
                              QStringLiteral("-e"), QString::fromUtf8(query),
                              QString::fromUtf8(s.database)};
    qint64 bytes = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(client, args);
        p.waitForFinished(-1);
        bytes = p.readAllStandardOutput().size();
        if (p.exitCode() != 0)
            state.SkipWithError("client failed");
    }
    state.counters["bytes"] = double(bytes);
}

void BM_MariadbClient(benchmark::State& state)
{
    runClient(state, SqlStatements::publishedWords());
}

void BM_MariadbClientStart(benchmark::State& state)
{
    runClient(state, "SELECT 1");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!TestSite::available()) {
        fprintf(stderr, "wordlibrary_bench: the demo website is not running (scripts/site start)\n");
        return 1;
    }
    g_site = std::make_unique<TestSite>();
    fill(*g_site);
    benchmark::RegisterBenchmark("LoadWordLibrary/10000", BM_LoadWordLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("MariadbClient/10000", BM_MariadbClient)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("MariadbClientStart", BM_MariadbClientStart)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_site.reset();
    return 0;
}
