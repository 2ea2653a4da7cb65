#!/usr/bin/env bash
# Nested texts above the largest outer text (12287 lines of 250 characters), headless:
#  - the time to enter and leave one nested level: a run that enters and leaves a level 200
#    times, less a run that only loads, divided by 200 (medians of 5 runs each);
#  - the peak resident memory of the whole editor with 16 levels open, each a text of 500 lines.
# Usage: bench/nesting.sh [BINARY]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/zolten}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir" <<'PY'
import sys
line = (bytes("съезд и царь сказал the quick brown fox ", "cp866") * 8)[:250]
with open(sys.argv[1] + "/full.txt", "wb") as f:
    f.write((line + b"\r\n") * 12287)
with open(sys.argv[1] + "/inner.txt", "wb") as f:
    f.write((line[:80] + b"\r\n") * 500)
PY
cd "$dir"
median_ms() {  # runs the editor 5 times on the keys, prints the median wall time in ms
  for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$binary" --keys "$1" full.txt >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
  done | sort -n | awk '{t[NR]=$1} END {printf "%.3f", t[int((NR+1)/2)]/1000}'
}
rounds=200
keys=""
for i in $(seq $rounds); do keys+="<A-F4>inner.txt<Enter><Esc>"; done
base=$(median_ms "")
nested=$(median_ms "$keys")
awk -v b="$base" -v n="$nested" -v r="$rounds" \
  'BEGIN {printf "enter and leave one level above the full text: %.3f ms (load alone %.1f ms)\n", (n-b)/r, b}'
deep=""
for i in $(seq 16); do deep+="<A-F4>inner.txt<Enter>"; done
/usr/bin/time -o rss -f "%M" "$binary" --keys "$deep" --dump deep.json full.txt >/dev/null 2>&1 || true
depth=$(python3 -c 'import json; print(json.load(open("deep.json"))["state"]["depth"])')
echo "peak resident memory with $depth levels open: $(tail -1 rss) KB (target under 8192 KB)"
