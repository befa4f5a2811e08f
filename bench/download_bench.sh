#!/usr/bin/env bash
# Downloads a 200 MB file from a local HTTP server with the Downloader and with the curl
# command-line tool, and prints the ratio of their times (goal: at most 1.1).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
ninja -C "$build" download_bench >/dev/null
"$build/bench/download_bench" --benchmark_repetitions="${REPETITIONS:-3}" \
  --benchmark_format=json 2>/dev/null |
/usr/bin/python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
def median(name):
    times = sorted(r["real_time"] for r in runs if r["run_name"].startswith(name) and r.get("run_type") == "iteration")
    return times[len(times) // 2]
ours, curl = median("BM_Downloader"), median("BM_CurlCli")
print(f"Downloader {ours:.0f} ms, curl {curl:.0f} ms per 200 MB; ratio {ours / curl:.2f} (goal <= 1.10)")
'
