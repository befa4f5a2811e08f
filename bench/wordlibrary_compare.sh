#!/usr/bin/env bash
# LoadWordLibrary against the mariadb command-line client on the same 10,000 rows. Starts the
# demo website when needed, runs bench/wordlibrary_bench and prints both times and the ratio
# (goal: the load takes at most 1.5 times the client's time).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
export KORVANE_BUILD_DIR="$build"
bash "$here/scripts/site" start
cmake --build "$build" --target wordlibrary_bench >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
KORVANE_SITE_ENV="$build/site/site.env" "$build/bench/wordlibrary_bench" \
  --benchmark_repetitions="${REPETITIONS:-5}" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$out"
/usr/bin/python3 - "$out" <<'PY'
import json, sys
runs = {b["run_name"].split("/")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
ours, client, start = runs["LoadWordLibrary"], runs["MariadbClient"], runs["MariadbClientStart"]
ratio = ours / client
print(f"LoadWordLibrary, 10000 rows:   {ours:8.2f} ms (median)")
print(f"mariadb client, same query:    {client:8.2f} ms (median)")
print(f"mariadb client, SELECT 1:      {start:8.2f} ms (its start-up and connect alone)")
print(f"ratio: {ratio:.2f} (goal <= 1.50) {'met' if ratio <= 1.5 else 'NOT met'}")
if client > start:
    print(f"ratio to the client's fetch alone (its time less start-up): {ours / (client - start):.2f}")
PY
