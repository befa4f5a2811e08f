#!/usr/bin/env bash
# The script check of a whole version shaped like a real one (about 600 NPC, quest and map
# scripts) against reading the same files with `cat`, interleaved; then the colouring of a
# 200 KB script, whole and one screen of it. No goal is set for either; the ceiling of 10 only
# flags a change that slows the check badly.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
ninja -C "$build" korvane-cli scriptlexer_bench >/dev/null
version="$(mktemp -d /tmp/korvane-check-bench.XXXXXX)"
trap 'rm -rf "$version"' EXIT
/usr/bin/python3 "$here/bench/makeversion.py" "$version" --scripts 600
list="$version/scripts.list"
find "$version/Mir200/Envir" -name '*.txt' >"$list"
echo "scripts: $(wc -l <"$list"), $(du -sh "$version/Mir200" | cut -f1)"
/usr/bin/python3 "$here/bench/interleave.py" --title "check of a 600-script version" --goal 10 --runs 3 \
  check "cmd:$build/bin/korvane-cli check $version" \
  cat "cmd:xargs -d '\n' cat <$list >/dev/null"
"$build/bench/scriptlexer_bench" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E "_median" || true
