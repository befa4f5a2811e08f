#!/usr/bin/env bash
# Downloads a 200 MB file from a local HTTP server with the Downloader and with the curl
# command-line tool, and prints the ratio of their times (goal: at most 1.1).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
ninja -C "$build" download_bench >/dev/null
"$build/bench/download_bench" --benchmark_repetitions="${REPETITIONS:-3}" \
  --benchmark_format=json 2>/dev/null |
PYTHONPATH="$here/bench" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
from benchmedian import medians
ours, curl = medians("BM_Downloader", "BM_CurlCli")
print(f"Downloader {ours:.0f} ms, curl {curl:.0f} ms per 200 MB; ratio {ours / curl:.2f} (goal <= 1.10)")
'
