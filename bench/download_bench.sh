#!/usr/bin/env bash
# Downloads a 200 MB file from a local HTTP server with the Downloader and with the curl
# command-line tool (goal: at most 1.1 times curl's time).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cmake --build "$build" --target download_bench >/dev/null
bench="$build/bench/download_bench"
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.1 --title "200 MB download over loopback" \
  "Downloader" "gbench:$bench:BM_Downloader" "curl" "gbench:$bench:BM_CurlCli"
