#!/usr/bin/env bash
# The peer race (bench/peer_race.py): the workbench against Geany, FeatherPad and Kate, each
# started as a new process on one Xvfb display, to its window mapped, to idle and its peak
# memory; once with no file and once with a 20 MB GBK script on the command line.
#   bench/peer_race.sh [ROUNDS] [HARNESS OPTIONS...]
# ROUNDS defaults to 7; a first round warms the caches and is not counted. Options go to the
# harness, e.g. --runs no-file, --peers korvane geany. Installs the peers (Debian packages) and
# xdotool when missing. KORVANE_BUILD_DIR picks the build; KORVANE_BIN another workbench program
# (an older build: with --runs no-file when it opens no file it is given).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
rounds="${ROUNDS:-7}"
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then rounds="$1"; shift; fi
korvane="${KORVANE_BIN:-$build/bin/korvane}"
missing=()
for pair in geany:geany featherpad:featherpad kate:kate xdotool:xdotool Xvfb:xvfb xvfb-run:xvfb; do
  command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "peer_race: installing ${missing[*]}"
  sudo_=""; [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  $sudo_ apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}" >/dev/null
fi
[ -n "${KORVANE_BIN:-}" ] || cmake --build "$build" --target korvane >/dev/null
work="$(mktemp -d /tmp/korvane-peerrace.XXXXXX)"
trap 'rm -rf "$work"' EXIT
script="$work/script20.txt"
# A 20 MB merchant-style script as versions ship them: GBK, CR LF, Chinese dialogue between the
# commands.
/usr/bin/python3 - "$script" <<'PY'
import random, sys
random.seed(20)
says = ["欢迎来到玛法大陆，勇士！", "你的等级不够，请继续努力。", "这是沙巴克城主的宝物。",
        "需要金币一万，你确定吗？", "传送到比奇城", "领取新手礼包", "我要修理装备", "查看行会信息"]
cmds = ["#IF", "CHECKLEVEL 35", "CHECKITEM 金条 1", "#ACT", "TAKE 金条 1", "GIVE 屠龙 1",
        "MAPMOVE 3 330 330", "SENDMSG 6 恭喜你获得了屠龙！", "#ELSESAY", "BREAK", "GOTO @main"]
out, size, n = [], 0, 0
while size < 20 * 1024 * 1024:
    n += 1
    block = [f"[@main{n}]", "#SAY", random.choice(says) + f"\\<{random.choice(says)}/@next{n}>\\"]
    block += random.sample(cmds, 6) + [""]
    text = "\r\n".join(block) + "\r\n"
    data = text.encode("gbk")
    out.append(data)
    size += len(data)
open(sys.argv[1], "wb").write(b"".join(out))
PY
echo "script: $(stat -c %s "$script") bytes, $(grep -c '' "$script") lines"
xvfb-run -a -s "-screen 0 1280x800x24" /usr/bin/python3 "$here/bench/peer_race.py" \
  --korvane "$korvane" --script "$script" --work "$work" --rounds "$rounds" "$@"
