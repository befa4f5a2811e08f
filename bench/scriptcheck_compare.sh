#!/usr/bin/env bash
# The script check of a whole version shaped like a real one (about 600 NPC, quest and map
# scripts) against reading the same files with `cat`, interleaved; then the colouring of a
# 200 KB script.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
ninja -C "$build" korvane-cli scriptlexer_bench >/dev/null
version="$(mktemp -d /tmp/korvane-check-bench.XXXXXX)"
trap 'rm -rf "$version"' EXIT
/usr/bin/python3 "$here/bench/makeversion.py" "$version" --scripts 600
list="$version/.scripts"
find "$version/Mir200/Envir" -name '*.txt' >"$list"
echo "scripts: $(wc -l <"$list"), $(du -sh "$version/Mir200" | cut -f1)"
/usr/bin/python3 "$here/bench/interleaved.py" \
  "check=$build/bin/korvane-cli check $version" \
  "cat=xargs -d '\n' cat <$list"
"$build/bench/scriptlexer_bench" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E "median|BM_" | grep -v "mean\|stddev\|cv" || true
