#!/usr/bin/env bash
# LoadWordLibrary against the mariadb command-line client on the same 10,000 rows (goal: at
# most 1.5 times the client's time). Starts the demo website when needed; the client's
# start-up alone (SELECT 1) is printed for the record.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
export KORVANE_BUILD_DIR="$build"
bash "$here/scripts/site" start
cmake --build "$build" --target wordlibrary_bench >/dev/null
export KORVANE_SITE_ENV="$build/site/site.env"
bench="$build/bench/wordlibrary_bench"
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.5 --title "Word library, 10,000 rows" \
  "LoadWordLibrary" "gbench:$bench:LoadWordLibrary/10000" "mariadb client" "gbench:$bench:MariadbClient/10000"
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.5 --title "(record) the client's start-up alone" \
  "LoadWordLibrary" "gbench:$bench:LoadWordLibrary/10000" "mariadb SELECT 1" "gbench:$bench:MariadbClientStart"
