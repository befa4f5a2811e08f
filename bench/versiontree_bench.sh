#!/usr/bin/env bash
# Lists a folder of 10,000 entries into the version tree and with `ls -f`, and prints the
# ratio of their times.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
ninja -C "$build" versiontree_bench >/dev/null
"$build/bench/versiontree_bench" --benchmark_repetitions="${REPETITIONS:-5}" \
  --benchmark_format=json 2>/dev/null |
/usr/bin/python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
def median(name):
    times = sorted(r["real_time"] for r in runs if r["run_name"].startswith(name) and r.get("run_type") == "iteration")
    return times[len(times) // 2]
tree, listing, ls = median("BM_VersionTreeLevel"), median("BM_ListFolderLevelOnly"), median("BM_LsF")
print(f"tree level {tree:.1f} ms (listing alone {listing:.1f} ms), ls -f {ls:.1f} ms; ratio {tree / ls:.2f}")
'
