#!/usr/bin/env bash
# Opening a 20 MB GBK script in the main window, from the open to the end of the editor's first
# paint (measured inside the window harness), against `iconv -f GBK -t UTF-8` converting the same
# file (goal: at most 2 times); then the peak memory the opening adds, against the file's size
# (goal: at most 3.5 times). iconv's own peak resident size is printed for the record. Most of
# the open is the first touch of the editor component's buffers. For the record too, the floor:
# the editor component alone taking in the text (bigfile_open --editor), and the save of the
# opened script.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cmake --build "$build" --target bigfile_open >/dev/null
harness="$build/bench/bigfile_open"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/script20.txt"
"$harness" --make "$file" 20
bytes=$(stat -c %s "$file")
size_mb=$(/usr/bin/python3 -c "print($bytes / 1048576)")
echo "script: $bytes bytes, $(grep -c '' "$file") lines"
/usr/bin/python3 "$here/bench/interleave.py" --goal 2.0 --runs 3 \
  --title "open a 20 MB GBK script to the editor's first paint" \
  "korvane open (window harness)" "out:$harness --time $file 2>/dev/null" \
  "iconv -f GBK -t UTF-8" "cmd:iconv -f GBK -t UTF-8 $file >/dev/null"
# What no open can go below: the editor component alone taking in the text, decoded beforehand,
# as the open hands it over. If this alone misses the goal, the open cannot meet it here.
/usr/bin/python3 "$here/bench/interleave.py" --goal 2.0 --runs 3 \
  --title "(record) the editor component alone holding the text, against iconv" \
  "editor component alone" "out:$harness --editor $file 2>/dev/null" \
  "iconv -f GBK -t UTF-8" "cmd:iconv -f GBK -t UTF-8 $file >/dev/null"
/usr/bin/python3 "$here/bench/interleave.py" --goal 3.5 --runs 1 --unit MB \
  --title "peak memory added by the opening, against the file's size" \
  "korvane open, added peak" "out:$harness --memory $file 2>/dev/null" \
  "file size" "const:$size_mb"
# Typing once the script is open: the longest of 20 keystrokes at its end, against one frame.
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.0 --runs 1 \
  --title "(record) typing at the end of the opened script: the longest keystroke" \
  "korvane, longest keystroke" "out:$harness --type $file 2>/dev/null" \
  "one frame at 60 Hz" "const:16.67"
# Saving it: the editor's text encoded back to GBK and written safely (a temporary file flushed
# to disk and renamed), against iconv converting the same text and sync flushing its output.
iconv -f GBK -t UTF-8 "$file" >"$work/script20.utf8"
/usr/bin/python3 "$here/bench/interleave.py" --goal 1.0 --runs 1 \
  --title "(record) saving the opened script, against iconv -f UTF-8 -t GBK and sync" \
  "korvane save" "out:$harness --save $file 2>/dev/null" \
  "iconv -f UTF-8 -t GBK, sync" "cmd:iconv -f UTF-8 -t GBK $work/script20.utf8 >$work/out.txt && sync $work/out.txt"
iconv_kb=$( { /usr/bin/time -f %M iconv -f GBK -t UTF-8 "$file" >/dev/null; } 2>&1 )
echo "(record) iconv's own peak resident size: $(/usr/bin/python3 -c "print(f'{$iconv_kb / 1024:.1f}')") MB"
