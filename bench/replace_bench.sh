#!/usr/bin/env bash
# Replacing a frequent word everywhere in the 12287-line Russian benchmark text and saving:
# the editor headless as one process from start to exit (F6, no confirmation, F2, Esc), beside
# sed -i and perl -pi -e doing the same replacement on the same file, in one run. Each figure is
# the median wall time of 7 runs on a fresh copy; the three results are checked to be the same
# bytes. Usage: bench/replace_bench.sh [BINARY]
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

median() { sort -n | awk '{t[NR]=$1} END {printf "%.1f", t[int((NR+1)/2)]/1000}'; }

run_editor() {
  cd "$dir/work" && ZOLTEN_STATE_DIR="$dir/state" "$binary" --keys "$keys" text.txt >/dev/null 2>&1
}
run_sed() { LC_ALL=C sed -i "s/${target866}/${replacement866}/g" "$dir/work/text.txt"; }
run_perl() { LC_ALL=C perl -pi -e "s/${target866}/${replacement866}/g" "$dir/work/text.txt"; }

time_tool() {
  local tool=$1
  for run in 1 2 3 4 5 6 7; do
    rm -rf "$dir/work" && mkdir "$dir/work" && cp "$source_text" "$dir/work/text.txt"
    start=$(date +%s%N)
    "$tool"
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
  done | median
  cp "$dir/work/text.txt" "$dir/result.$tool"
}

editor_ms=$(time_tool run_editor)
sed_ms=$(time_tool run_sed)
perl_ms=$(time_tool run_perl)

cmp -s "$dir/result.run_editor" "$dir/result.run_sed" || { echo "the editor's result differs from sed's" >&2; exit 1; }
cmp -s "$dir/result.run_sed" "$dir/result.run_perl" || { echo "sed's result differs from perl's" >&2; exit 1; }
left=$(LC_ALL=C grep -c "$target866" "$dir/result.run_editor" || true)
[ "$left" = 0 ] || { echo "occurrences left: $left" >&2; exit 1; }

echo "replace $count occurrences in 12287 lines and save (median of 7 runs, same bytes from all three):"
echo "  zolten --keys  $editor_ms ms"
echo "  sed -i         $sed_ms ms"
echo "  perl -pi -e    $perl_ms ms"
