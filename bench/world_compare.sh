#!/usr/bin/env bash
# The world check of a version shaped like a real one (300 maps of 100 to 500 cells a side,
# 600 links, 6,000 spawns, 800 merchants with their scripts) against `cat` of every file the
# check opens, interleaved. Goal: at most 2 times cat.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
ninja -C "$build" korvane-cli >/dev/null
version="$(mktemp -d /tmp/korvane-world-bench.XXXXXX)"
trap 'rm -rf "$version"' EXIT
/usr/bin/python3 "$here/bench/makeworld.py" "$version" "$@"
list="$version/world.list"
# The generated world is sound: anything the check says is a fault of the generator or the check.
if ! "$build/bin/korvane-cli" world "$version" >/dev/null; then
  echo "the generated world is not clean:" >&2
  "$build/bin/korvane-cli" world "$version" | head >&2
  exit 1
fi
echo "files: $(wc -l <"$list"), $(xargs -d '\n' du -cb <"$list" | tail -1 | cut -f1) bytes;" \
  "MonGen lines: $(wc -l <"$version/Mir200/Envir/MonGen.txt")"
/usr/bin/python3 "$here/bench/interleave.py" --title "world check of a 300-map version" --goal 2 --runs 5 \
  world "cmd:$build/bin/korvane-cli world $version 2>/dev/null" \
  cat "cmd:xargs -d '\n' cat <$list >/dev/null"
# For the record, no goal (a ceiling of 20 flags a slowdown): the check reads only the header and
# the cells it asks about of each map, so reading the text lists alone is the floor it could
# come down to.
grep -v '\.map$' "$list" >"$version/text.list"
/usr/bin/python3 "$here/bench/interleave.py" --title "(record) against the text lists alone" --goal 20 --runs 5 \
  world "cmd:$build/bin/korvane-cli world $version 2>/dev/null" \
  cat "cmd:xargs -d '\n' cat <$version/text.list >/dev/null"
