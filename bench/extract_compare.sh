#!/usr/bin/env bash
# Extracting a server-like ZIP of about 200 MB (thousands of small GBK scripts, some large map
# and database files) with `korvane-cli unpack` against `unzip -o -q` and
# `python3 -m zipfile -e` on the same archive. Rounds interleaved with the order alternating,
# medians reported; goal: at most 0.6 times unzip's time.
#   ROUNDS=7 bench/extract_compare.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cmake --build "$build" --target korvane-cli >/dev/null
command -v unzip >/dev/null || { echo "unzip is missing: run scripts/setup" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/korvane-extract-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/bench/extract_compare.py" "$build/bin/korvane-cli" "$work" "${ROUNDS:-7}"
