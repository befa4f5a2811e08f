#!/usr/bin/env bash
# The game tables of a version shaped like a real one (468 items, 300 monsters, 78 spells):
# `korvane-cli db` printing each of the three against `cat` of each file, process start
# included (goal: at most 3 times); then the database window's filter over 500 rows per
# keystroke against one frame at 60 Hz (16.7 ms).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
ninja -C "$build" korvane-cli gamedb_bench >/dev/null
version="$(mktemp -d /tmp/korvane-gamedb-bench.XXXXXX)"
trap 'rm -rf "$version"' EXIT
"$build/bench/gamedb_bench" --write-version "$version"
db="$version/Mud2/DB"
echo "tables: $(du -ch "$db"/*.DB | tail -1 | cut -f1)"
/usr/bin/python3 "$here/bench/interleave.py" --title "three tables: korvane-cli db against cat" --goal 3 --runs 5 \
  db "cmd:for t in StdItems Monster Magic; do $build/bin/korvane-cli db $version \$t >/dev/null; done" \
  cat "cmd:for t in StdItems Monster Magic; do cat $db/\$t.DB >/dev/null; done"
/usr/bin/python3 "$here/bench/interleave.py" --title "filter of 500 rows per keystroke against one frame" --goal 1 \
  filter "gbench:$build/bench/gamedb_bench:FilterKeystroke" frame "const:16.7"
"$build/bench/gamedb_bench" --benchmark_filter=ReadThreeTables 2>/dev/null | grep ReadThreeTables || true
