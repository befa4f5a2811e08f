#!/usr/bin/env bash
# A folder level of 10,000 entries into the version tree against `ls -f` on the same folder
# (goal: at most 1.5 times), and the listing alone against `ls -f` for the record.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cmake --build "$build" --target versiontree_bench >/dev/null
bench="$build/bench/versiontree_bench"
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.5 --title "10,000-entry level into the version tree" \
  "version tree level" "gbench:$bench:BM_VersionTreeLevel" "ls -f" "gbench:$bench:BM_LsF"
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.5 --title "10,000-entry level, listing alone" \
  "ListFolderLevel" "gbench:$bench:BM_ListFolderLevelOnly" "ls -f" "gbench:$bench:BM_LsF"
