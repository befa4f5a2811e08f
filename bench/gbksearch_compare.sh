#!/usr/bin/env bash
# The GBK literal searcher against memmem over 100 MB of GBK script text, each pass in its own
# run, ours and memmem interleaved with the order alternating each round; medians of the
# throughput and their ratio (goal: at least 0.8 times memmem's throughput).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
rounds="${ROUNDS:-7}"
cmake --build "$build" --target gbksearch_bench >/dev/null
bench="$build/bench/gbksearch_bench"
cores="$(nproc)"

load() { cut -d' ' -f1 /proc/loadavg; }
start_load="$(load)"
echo "load average at start: $start_load (cores: $cores)"

# Throughput in MB/s of one benchmark, one run.
rate() {
  "$bench" --benchmark_filter="^$1\$" --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["bytes_per_second"] / 1e6)'
}

declare -A results
pairs=("GbkSearcherFullPass/0 MemmemFullPass/0" "GbkSearcherFullPass/1 MemmemFullPass/1"
       "GbkSearcherEveryMatch MemmemEveryMatch")
for ((r = 0; r < rounds; ++r)); do
  for pair in "${pairs[@]}"; do
    read -r ours ref <<<"$pair"
    if ((r % 2 == 0)); then order=("$ours" "$ref"); else order=("$ref" "$ours"); fi
    for name in "${order[@]}"; do
      results[$name]+="$(rate "$name") "
    done
  done
done

end_load="$(load)"
for pair in "${pairs[@]}"; do
  read -r ours ref <<<"$pair"
  /usr/bin/python3 - "$ours" "${results[$ours]}" "$ref" "${results[$ref]}" <<'PY'
import statistics, sys
ours, ours_runs, ref, ref_runs = sys.argv[1], sys.argv[2].split(), sys.argv[3], sys.argv[4].split()
a = statistics.median(map(float, ours_runs))
b = statistics.median(map(float, ref_runs))
ratio = a / b
print(f"{ours:24s} {a:9.0f} MB/s   {ref:20s} {b:9.0f} MB/s   ratio {ratio:.2f} "
      f"(goal >= 0.80: {'met' if ratio >= 0.8 else 'MISSED'})  [{len(ours_runs)} rounds]")
PY
done
echo "load average at end: $end_load"
if awk -v a="$start_load" -v b="$end_load" -v c="$cores" 'BEGIN { exit !(a > c || b > c) }'; then
  echo "noisy: the load average was above the core count ($cores)"
fi
