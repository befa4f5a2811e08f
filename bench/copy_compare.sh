#!/usr/bin/env bash
# The new-server copy (korvane-cli newserver copy) against cp -r on the same generated tree,
# interleaved with the order alternating, ROUNDS rounds (default 7), medians and their ratio.
# Usage: bench/copy_compare.sh [TOTAL_MB] [ROUNDS]; the tree is made once under
# $KORVANE_BENCH_DIR (default /tmp/korvane-copybench) and kept for later runs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cli="$build/bin/korvane-cli"
mb="${1:-2048}"
rounds="${2:-7}"
work="${KORVANE_BENCH_DIR:-/tmp/korvane-copybench}"
base="$work/base-$mb"
cores="$(nproc)"

if [ ! -d "$base" ]; then
  mkdir -p "$work"
  /usr/bin/python3 "$here/bench/copy_tree.py" "$base.tmp" "$mb"
  mv "$base.tmp" "$base"
fi
echo "tree: $(find "$base" -type f | wc -l) files, $(du -sm "$base" | cut -f1) MB"

load() { cut -d' ' -f1 /proc/loadavg; }
start_load="$(load)"
echo "load at start: $start_load (cores: $cores)"

ms() { date +%s%N; }
run_ours() { "$cli" newserver copy "$base" "$work/ours" > /dev/null; }
run_cp() { cp -r "$base" "$work/cp"; }
ours=()
theirs=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/ours" "$work/cp"
  sync
  for which in $( ((i % 2)) && echo "cp ours" || echo "ours cp"); do
    t0=$(ms)
    if [ "$which" = ours ]; then run_ours; else run_cp; fi
    t1=$(ms)
    elapsed=$(((t1 - t0) / 1000000))
    if [ "$which" = ours ]; then ours+=("$elapsed"); else theirs+=("$elapsed"); fi
  done
  echo "round $((i + 1)): ours ${ours[-1]} ms, cp -r ${theirs[-1]} ms"
done
rm -rf "$work/ours" "$work/cp"

end_load="$(load)"
echo "load at end: $end_load"
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mo=$(median "${ours[@]}")
mc=$(median "${theirs[@]}")
ratio=$(awk -v a="$mo" -v b="$mc" 'BEGIN {printf "%.2f", a / b}')
echo "median: CopyServerTree $mo ms, cp -r $mc ms, ratio $ratio (goal <= 1.0)"
if awk -v s="$start_load" -v e="$end_load" -v c="$cores" 'BEGIN {exit !(s > c || e > c)}'; then
  echo "noisy: the load was above the core count"
fi
