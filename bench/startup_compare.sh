#!/usr/bin/env bash
# Start-up to the first painted window: the workbench against a minimal Qt Widgets window
# (bench/minimal_window.cpp), both timed the same way, as the whole run of a process that quits
# right after its window's first paint (KORVANE_QUIT_AFTER_FIRST_PAINT). Goal: at most 1.5 times.
# Both run on the offscreen platform; the workbench starts in a run folder of its own whose
# config.dat exists already (the first start, which makes it, is run once beforehand).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cmake --build "$build" --target korvane minimal_window >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen KORVANE_QUIT_AFTER_FIRST_PAINT=1 XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$work/xdg"
(cd "$work" && "$build/bin/korvane" >/dev/null 2>&1)
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.5 --runs 10 --title "start-up to the first painted window" \
  "korvane" "cmd:cd $work && $build/bin/korvane 2>/dev/null" \
  "minimal Qt window" "cmd:$build/bench/minimal_window 2>/dev/null"
