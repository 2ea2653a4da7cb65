#!/usr/bin/env bash
# Replacing a frequent word everywhere in the 12287-line Russian benchmark text and saving:
# the editor headless as one process from start to exit (F6, no confirmation, F2, Esc), beside
# sed -i and perl -pi -e doing the same replacement on the same file, in one run. Each figure is
# the median of 7 runs on a fresh copy, in wall time and in CPU time; the three results are
# checked to be the same bytes. Usage: bench/replace_bench.sh [BINARY]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/zolten}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

facts=$(python3 /work/shared/bench/make_input.py --out "$dir/input")
source_text=$(python3 -c 'import json,sys; print(json.load(sys.stdin)["cp866"])' <<<"$facts")
count=$(python3 -c 'import json,sys; print(json.load(sys.stdin)["target_count"])' <<<"$facts")
target=дорога
replacement=путь
# The tools see the file's bytes: the words in code page 866.
target866=$(printf '%s' "$target" | iconv -f UTF-8 -t CP866)
replacement866=$(printf '%s' "$replacement" | iconv -f UTF-8 -t CP866)

# F6, the word, Ctrl-K to drop the offered default, the replacement, the whole text, no
# confirmation, exact case; then save and leave.
keys="<F6>${target}<Enter><C-k>${replacement}<Enter><Enter>00<F2><Esc>"

work="$dir/work"
editor=(env ZOLTEN_STATE_DIR="$dir/state" "$binary" --keys "$keys" text.txt)
sed_i=(env LC_ALL=C sed -i "s/${target866}/${replacement866}/g" text.txt)
perl_i=(env LC_ALL=C perl -pi -e "s/${target866}/${replacement866}/g" text.txt)

# Runs a command and prints its wall time and its CPU time (user + system) in ms.
measure='
import os, subprocess, sys, time
start = time.perf_counter()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, _, usage = os.wait4(p.pid, 0)
wall = time.perf_counter() - start
print("%.1f %.1f" % (wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000))
'

# Median wall time and median CPU time (user + system) in ms of 7 runs, each on a fresh copy.
time_tool() {
  local name=$1; shift
  for run in 1 2 3 4 5 6 7; do
    rm -rf "$work" && mkdir "$work" && cp "$source_text" "$work/text.txt"
    (cd "$work" && python3 -c "$measure" "$@")
  done > "$dir/times.$name"
  cp "$work/text.txt" "$dir/result.$name"
  local wall cpu
  wall=$(cut -d' ' -f1 "$dir/times.$name" | sort -n | sed -n 4p)
  cpu=$(cut -d' ' -f2 "$dir/times.$name" | sort -n | sed -n 4p)
  printf '  %-14s %7s ms wall %7s ms CPU\n' "$name" "$wall" "$cpu"
}

{
  echo "replace $count occurrences in 12287 lines and save (median of 7 runs):"
  time_tool "zolten --keys" "${editor[@]}"
  time_tool "sed -i" "${sed_i[@]}"
  time_tool "perl -pi -e" "${perl_i[@]}"
} > "$dir/report"

cmp -s "$dir/result.zolten --keys" "$dir/result.sed -i" || { echo "the editor's result differs from sed's" >&2; exit 1; }
cmp -s "$dir/result.sed -i" "$dir/result.perl -pi -e" || { echo "sed's result differs from perl's" >&2; exit 1; }
left=$(LC_ALL=C grep -c "$target866" "$dir/result.zolten --keys" || true)
[ "$left" = 0 ] || { echo "occurrences left: $left" >&2; exit 1; }
cat "$dir/report"
echo "  (the same bytes from all three; the editor's save syncs the file and its folder to disk)"
