#!/usr/bin/env bash
# The GBK literal searcher against memmem over 100 MB of GBK script text (goal: at least 0.8
# times memmem's throughput): a full pass for an absent Chinese and an absent ASCII literal,
# and a pass through every match of a common word; and replacing that word throughout a 10 MB
# script, as a replace across files does, against a plain replace-all built on memmem.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cmake --build "$build" --target gbksearch_bench >/dev/null
bench="$build/bench/gbksearch_bench"
compare() {
  /usr/bin/python3 "$here/bench/interleave.py" --rate --goal 0.8 --gbench-arg=--benchmark_min_time=0.5 \
    --title "$1" "${4:-GbkLiteralSearcher}" "gbench:$bench:$2" "${5:-memmem}" "gbench:$bench:$3"
}
compare "Full pass, absent Chinese literal" "GbkSearcherFullPass/0" "MemmemFullPass/0"
compare "Full pass, absent ASCII literal" "GbkSearcherFullPass/1" "MemmemFullPass/1"
compare "Every match of a common word" "GbkSearcherEveryMatch" "MemmemEveryMatch"
compare "Replace every match of a common word in a 10 MB script" "ReplacerEveryMatch" "MemmemReplaceAll" \
  "Replacer::apply" "memmem replace-all"
