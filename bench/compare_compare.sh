#!/usr/bin/env bash
# The version compare against the standard tools, warm cache, through interleave.py:
#  1. `korvane-cli compare` of two copies of a version-shaped tree (about 14,000 files, made by
#     copy_tree.py; the copy has three scripts changed in one byte, one removed, one added)
#     against `diff -rq` on the same trees (goal: at most 1.0 times);
#  2. `korvane-cli diff` of a 20,000-line GBK script against a copy with 100 changed lines,
#     against `diff` (goal: at most 2 times, process start included).
# Usage: bench/compare_compare.sh [TOTAL_MB]  (ROUNDS=N for more than seven rounds). The trees
# are made once under $KORVANE_BENCH_DIR (default /tmp/korvane-comparebench) and kept.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cli="$build/bin/korvane-cli"
mb="${1:-300}"
work="${KORVANE_BENCH_DIR:-/tmp/korvane-comparebench}"
left="$work/left-$mb"
right="$work/right-$mb"

if [ ! -d "$right" ]; then
  mkdir -p "$work"
  rm -rf "$left" "$right.tmp"
  /usr/bin/python3 "$here/bench/copy_tree.py" "$left" "$mb"
  cp -r "$left" "$right.tmp"
  /usr/bin/python3 - "$right.tmp" <<'PY'
import os, sys
root = sys.argv[1]
scripts = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs if f.endswith(".txt"))
for path in scripts[100:3100:1000]:           # three scripts: one byte changed, same size
    data = bytearray(open(path, "rb").read())
    data[len(data) // 2] ^= 1
    open(path, "wb").write(data)
os.remove(scripts[5000])
open(os.path.join(os.path.dirname(scripts[6000]), "new.txt"), "wb").write(b"added\r\n")
PY
  mv "$right.tmp" "$right"
fi
echo "trees: $(find "$left" -type f | wc -l) files, $(du -sm "$left" | cut -f1) MB each"
# Warm the cache: both tools read every file of both trees.
diff -rq "$left" "$right" > /dev/null || true

script="$work/script-20000.txt"
changed="$work/script-20000-changed.txt"
if [ ! -f "$changed" ]; then
  /usr/bin/python3 - "$script" "$changed" <<'PY'
import random, sys
rng = random.Random(30)
words = ["[@main]", "#IF", "#ACT", "#SAY", "CHECKLEVEL 35", "GIVE 金条 1", "MAPMOVE 3 330 330",
         "SENDMSG 6 欢迎来到传奇世界", "<领取奖励/@reward>", "goto @next", "break", "#ELSEACT"]
lines = [" ".join(rng.choice(words) for _ in range(rng.randint(2, 6))) for _ in range(20000)]
open(sys.argv[1], "wb").write(("\r\n".join(lines) + "\r\n").encode("gbk"))
for i in rng.sample(range(20000), 100):
    lines[i] = lines[i].replace("金条", "银条") if "金条" in lines[i] else lines[i] + " 改"
open(sys.argv[2], "wb").write(("\r\n".join(lines) + "\r\n").encode("gbk"))
PY
fi
"$cli" compare "$left" "$right" | head -n 8 || true

/usr/bin/python3 "$here/bench/interleave.py" --goal 1.0 --runs 1 \
  --title "two versions of $(find "$left" -type f | wc -l) files compared, warm cache" \
  "korvane-cli compare" "cmd:$cli compare $left $right > /dev/null; test \$? -eq 1" \
  "diff -rq" "cmd:diff -rq $left $right > /dev/null; test \$? -eq 1"
/usr/bin/python3 "$here/bench/interleave.py" --goal 2.0 --runs 5 \
  --title "20,000-line script against a copy with 100 changed lines" \
  "korvane-cli diff" "cmd:$cli diff $script $changed > /dev/null; test \$? -eq 1" \
  "diff" "cmd:diff $script $changed > /dev/null; test \$? -eq 1"
