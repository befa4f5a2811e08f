#!/usr/bin/env bash
# `korvane-cli hint` at 50,000 entries from a prepared index against `grep -F` on the same word
# file (goal: at most 2 times), and the same query from the word file itself for the record.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
cmake --build "$build" --target korvane-cli >/dev/null
cli="$build/bin/korvane-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# 50,000 entries as the library holds them: script commands with variants and hanzi commands.
/usr/bin/python3 - "$work/words.txt" <<'PY'
import random, sys
random.seed(7)
stems = ["GIVE", "TAKE", "CHECKLEVEL", "CHECKITEM", "CHECKGOLD", "MAPMOVE", "SENDMSG", "GOTO",
         "MESSAGEBOX", "CHECKJOB", "CHANGELEVEL", "MONGEN", "GMEXECUTE", "RANDOM", "LINEMSG", "#IF",
         "#ACT", "#SAY", "<$USERNAME>", "ADDNAMELIST", "TIMERECALL", "give", "gotoex", "Mapmove"]
hanzi = ["中文", "中文说明", "给予物品", "检测等级", "移动地图", "发送消息", "检查包裹", "清除怪物",
         "刷新怪物", "人物等级", "增加经验", "设置变量", "随机数", "传送", "行会", "沙巴克", "城主"]
suffixes = ["", "", "EX", "2", "ITEM", "MSG", "_A", "LIST", "ON", "OFF"]
lines = []
for i in range(50000):
    if random.random() < 0.67:
        word = random.choice(stems) + random.choice(suffixes) + str(random.randint(0, 999))
    else:
        word = random.choice(hanzi) + random.choice(hanzi)
    lines.append(f"{random.randint(1, 3)}\t{word}\r\n")
open(sys.argv[1], "wb").write("".join(lines).encode("gbk"))
PY
"$cli" hint --build "$work/words.txt" "$work/words.idx"
/usr/bin/python3 "$here/bench/interleave.py" --goal 2.0 --runs 20 --title "hint query at 50,000 entries" \
  "korvane-cli hint (prepared)" "cmd:$cli hint $work/words.idx GIVE" \
  "grep -F" "cmd:grep -F GIVE $work/words.txt"
/usr/bin/python3 "$here/bench/interleave.py" --goal 2.0 --runs 5 --title "(record) the same from the word file" \
  "korvane-cli hint (word file)" "cmd:$cli hint $work/words.txt GIVE" \
  "grep -F" "cmd:grep -F GIVE $work/words.txt"
