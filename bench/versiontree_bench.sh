#!/usr/bin/env bash
# Lists a folder of 10,000 entries into the version tree and with `ls -f`, and prints the
# ratio of their times.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
ninja -C "$build" versiontree_bench >/dev/null
"$build/bench/versiontree_bench" --benchmark_repetitions="${REPETITIONS:-5}" \
  --benchmark_format=json 2>/dev/null |
PYTHONPATH="$here/bench" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
from benchmedian import medians
tree, listing, ls = medians("BM_VersionTreeLevel", "BM_ListFolderLevelOnly", "BM_LsF")
print(f"tree level {tree:.1f} ms (listing alone {listing:.1f} ms), ls -f {ls:.1f} ms; ratio {tree / ls:.2f}")
'
