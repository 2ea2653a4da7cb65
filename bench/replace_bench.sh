#!/usr/bin/env bash
# Replacing a frequent word everywhere in the 12287-line Russian benchmark text and saving:
# the editor headless as one process from start to exit (F6, no confirmation, F2, Esc), beside
# sed -i and perl -pi -e doing the same replacement on the same file, in one run. Each figure is
# the median of RUNS (default 21) runs, each on a copy of its own, in wall time and in CPU time;
# the tools take turns, one run each per round, so that a busy moment of the machine falls on
# all three alike. The copies are all made and flushed to disk before the first run: a user's
# file is on the disk already, and a save that syncs would otherwise also wait for the copy the
# script has just made. The three results are checked to be the same bytes.
# Usage: bench/replace_bench.sh [BINARY]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/release/zolten}")"
runs="${RUNS:-21}"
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

names=("zolten --keys" "sed -i" "perl -pi -e")
commands=(editor sed_i perl_i)
for round in $(seq "$runs"); do
  for tool in 0 1 2; do
    mkdir -p "$dir/run.$tool.$round" && cp "$source_text" "$dir/run.$tool.$round/text.txt"
  done
done
sync

for round in $(seq "$runs"); do
  for tool in 0 1 2; do
    declare -n command="${commands[$tool]}"
    (cd "$dir/run.$tool.$round" && python3 -c "$measure" "${command[@]}") >> "$dir/times.$tool"
    unset -n command
  done
done

# The median of a column of a tool's times.
median() { cut -d' ' -f"$2" "$dir/times.$1" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }
{
  echo "replace $count occurrences in 12287 lines and save (medians of $runs runs):"
  for tool in 0 1 2; do
    printf '  %-14s %7s ms wall %7s ms CPU\n' "${names[$tool]}" "$(median $tool 1)" "$(median $tool 2)"
    cp "$dir/run.$tool.$runs/text.txt" "$dir/result.${names[$tool]}"
  done
} > "$dir/report"

cmp -s "$dir/result.zolten --keys" "$dir/result.sed -i" || { echo "the editor's result differs from sed's" >&2; exit 1; }
cmp -s "$dir/result.sed -i" "$dir/result.perl -pi -e" || { echo "sed's result differs from perl's" >&2; exit 1; }
left=$(LC_ALL=C grep -c "$target866" "$dir/result.zolten --keys" || true)
[ "$left" = 0 ] || { echo "occurrences left: $left" >&2; exit 1; }
cat "$dir/report"
echo "  (the same bytes from all three; the editor's save syncs the file and its folder to disk)"
