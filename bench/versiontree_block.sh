#!/usr/bin/env bash
# A folder level of 100,000 entries going into the version tree by a double click: the longest
# single event of the user-interface thread meanwhile (bench/versiontree_block.cpp) against one
# frame at 60 Hz (goal: at most 1 times).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cmake --build "$build" --target versiontree_block >/dev/null
harness="$build/bench/versiontree_block"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$harness" --make "$work/version" 100000
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.0 --runs 3 \
  --title "100,000-entry level: the longest the window stands still" \
  "version tree, longest event" "out:$harness $work/version 2>/dev/null" \
  "one frame at 60 Hz" "const:16.67"
