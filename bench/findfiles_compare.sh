#!/usr/bin/env bash
# Find across the files of ten server versions: `korvane-cli find` against ripgrep and GNU grep
# for the same GBK literal in the same *.txt files, warm cache, time until the full list of
# matching files is known. Ours applies the GBK character-boundary rule, neither reference does.
#
#   bench/findfiles_compare.sh [ROUNDS]        (default 7; tree: $FINDFILES_TREE or /tmp/korvane-findfiles-tree)
#   FINDFILES_VERSIONS=3 bench/findfiles_compare.sh   a smaller tree of the same shape
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"
rounds="${1:-7}"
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
# Runs one tool once and prints its time in milliseconds; its output goes to a file whose line
# count is checked once.
run_tool() {
  local tool="$1" literal="$2" gbk_file="$3" start end
  start=$(now)
  case "$tool" in
    ours) "$cli" find "$tree" '*.txt' "$literal" --subfolders >/tmp/findfiles-out.ours || true ;;
    rg) rg -l -uu --iglob '*.txt' "$(rg_pattern "$literal")" "$tree" >/tmp/findfiles-out.rg || true ;;
    grep) LC_ALL=C grep -rlF --include='*.txt' -f "$gbk_file" "$tree" >/tmp/findfiles-out.grep || true ;;
  esac
  end=$(now)
  echo $(( (end - start) / 1000000 ))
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
  local -a t_ours=() t_rg=() t_grep=()
  for ((r = 0; r < rounds; r++)); do
    # Alternate the order, so no tool always runs right after another in the same slot.
    if ((r % 2 == 0)); then order=(ours rg grep); else order=(grep rg ours); fi
    for tool in "${order[@]}"; do
      ms=$(run_tool "$tool" "$literal" "$gbk_file")
      case "$tool" in ours) t_ours+=("$ms") ;; rg) t_rg+=("$ms") ;; grep) t_grep+=("$ms") ;; esac
    done
  done
  rm -f "$gbk_file"
  local m_ours m_rg m_grep
  m_ours=$(printf '%s\n' "${t_ours[@]}" | median)
  m_rg=$(printf '%s\n' "${t_rg[@]}" | median)
  m_grep=$(printf '%s\n' "${t_grep[@]}" | median)
  local best=$(( m_rg < m_grep ? m_rg : m_grep ))
  awk -v l="$label" -v o="$m_ours" -v r="$m_rg" -v g="$m_grep" -v b="$best" -v c="$counts" 'BEGIN {
    printf "%-30s ours %5d ms, rg -l %5d ms, grep -rlF %5d ms; ratio to the faster %.2f  (files: %s)\n",
           l, o, r, g, (b > 0 ? o / b : 0), c }'
}

measure "rare literal (屠龙宝刀)" "屠龙宝刀"
measure "in almost every file ([@main])" "[@main]"
measure "found nowhere (无此文字)" "无此文字"

load_end="$(cut -d' ' -f1 /proc/loadavg)"
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg) on $cores cores"
if awk -v s="$load_start" -v l="$load_end" -v c="$cores" 'BEGIN { exit !(s > c || l > c) }'; then
  echo "noisy: the load was above the core count"
fi
