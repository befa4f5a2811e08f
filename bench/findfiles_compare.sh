#!/usr/bin/env bash
# Find across the files of ten server versions: `korvane-cli find` against ripgrep and GNU grep
# for the same GBK literal in the same *.txt files, warm cache, time until the full list of
# matching files is known. Ours applies the GBK character-boundary rule, neither reference does.
#
#   bench/findfiles_compare.sh [ROUNDS]  (or ROUNDS=N; default 7; tree: $FINDFILES_TREE or /tmp/korvane-findfiles-tree)
#   FINDFILES_VERSIONS=3 bench/findfiles_compare.sh   a smaller tree of the same shape
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
rounds="${ROUNDS:-${1:-7}}"
tree="${FINDFILES_TREE:-/tmp/korvane-findfiles-tree}"
versions="${FINDFILES_VERSIONS:-10}"
cli="$build/bin/korvane-cli"
cores="$(nproc)"

command -v rg >/dev/null || { echo "ripgrep (rg) is needed: apt-get install ripgrep" >&2; exit 1; }
cmake --build "$build" --target korvane-cli >/dev/null
if [ ! -f "$tree/.done-$versions" ]; then
  rm -rf "$tree"
  /usr/bin/python3 "$here/bench/findfiles_tree.py" "$tree" "$versions"
  touch "$tree/.done-$versions"
fi
echo "tree: $tree, $(find "$tree" -type f -not -name '.done-*' | wc -l) files," \
     "$(find "$tree" -name '*.txt' | wc -l) scripts, $(du -sh --apparent-size "$tree" | cut -f1) (apparent)"
load_start="$(cut -d' ' -f1 /proc/loadavg)"
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg) on $cores cores"

# rg takes the GBK bytes as a byte regex: (?-u)\xB9\xD6...
rg_pattern() {
  printf '%s' "$1" | iconv -f UTF-8 -t GBK | od -An -v -tx1 | tr -s ' \n' ' ' |
    sed -e 's/^ //' -e 's/ $//' -e 's/\([0-9a-f][0-9a-f]\)/\\x\1/g' -e 's/ //g' -e 's/^/(?-u)/'
}

now() { date +%s%N; }
# Runs one tool once and prints its wall time and its processor time (user + system), both in
# milliseconds; its output goes to a file whose line count is checked once.
run_tool() {
  local tool="$1" literal="$2" gbk_file="$3" start end cpu
  local -a cmd
  case "$tool" in
    ours) cmd=("$cli" find "$tree" '*.txt' "$literal" --subfolders) ;;
    rg) cmd=(rg -l -uu --iglob '*.txt' "$(rg_pattern "$literal")" "$tree") ;;
    grep) cmd=(env LC_ALL=C grep -rlF --include='*.txt' -f "$gbk_file" "$tree") ;;
  esac
  start=$(now)
  /usr/bin/time -f '%U %S' -o /tmp/findfiles-cpu "${cmd[@]}" >"/tmp/findfiles-out.$tool" || true
  end=$(now)
  cpu=$(tail -1 /tmp/findfiles-cpu | awk '{printf "%d", ($1 + $2) * 1000}')
  echo "$(( (end - start) / 1000000 )) $cpu"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

measure() {
  local label="$1" literal="$2" gbk_file
  gbk_file="$(mktemp)"
  printf '%s' "$literal" | iconv -f UTF-8 -t GBK >"$gbk_file"
  # Warm the cache and check that the three agree on how many files match.
  for tool in ours rg grep; do run_tool "$tool" "$literal" "$gbk_file" >/dev/null; done
  local counts
  counts="ours $(wc -l </tmp/findfiles-out.ours), rg $(wc -l </tmp/findfiles-out.rg), grep $(wc -l </tmp/findfiles-out.grep)"
  local -a t_ours=() t_rg=() t_grep=() c_ours=() c_rg=() c_grep=()
  for ((r = 0; r < rounds; r++)); do
    # Alternate the order, so no tool always runs right after another in the same slot.
    if ((r % 2 == 0)); then order=(ours rg grep); else order=(grep rg ours); fi
    for tool in "${order[@]}"; do
      read -r ms cpu < <(run_tool "$tool" "$literal" "$gbk_file")
      case "$tool" in
        ours) t_ours+=("$ms"); c_ours+=("$cpu") ;;
        rg) t_rg+=("$ms"); c_rg+=("$cpu") ;;
        grep) t_grep+=("$ms"); c_grep+=("$cpu") ;;
      esac
    done
  done
  rm -f "$gbk_file"
  local m_ours m_rg m_grep p_ours p_rg p_grep
  m_ours=$(printf '%s\n' "${t_ours[@]}" | median)
  m_rg=$(printf '%s\n' "${t_rg[@]}" | median)
  m_grep=$(printf '%s\n' "${t_grep[@]}" | median)
  p_ours=$(printf '%s\n' "${c_ours[@]}" | median)
  p_rg=$(printf '%s\n' "${c_rg[@]}" | median)
  p_grep=$(printf '%s\n' "${c_grep[@]}" | median)
  local best=$(( m_rg < m_grep ? m_rg : m_grep ))
  awk -v l="$label" -v o="$m_ours" -v r="$m_rg" -v g="$m_grep" -v b="$best" -v c="$counts" \
      -v po="$p_ours" -v pr="$p_rg" -v pg="$p_grep" 'BEGIN {
    printf "%s\n  wall: ours %d ms, rg -l %d ms, grep -rlF %d ms; ratio to the faster %.2f\n", l, o, r, g, (b > 0 ? o / b : 0)
    printf "  processor time: ours %d ms, rg %d ms, grep %d ms\n  files listed: %s\n", po, pr, pg, c }'
}

measure "rare literal (屠龙宝刀)" "屠龙宝刀"
measure "in almost every file ([@main])" "[@main]"
measure "found nowhere (无此文字)" "无此文字"

load_end="$(cut -d' ' -f1 /proc/loadavg)"
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg) on $cores cores"
if awk -v s="$load_start" -v l="$load_end" -v c="$cores" 'BEGIN { exit !(s > c || l > c) }'; then
  echo "noisy: the load was above the core count"
fi
