#!/usr/bin/env bash
# Wall time and peak memory of the editor itself loading its largest text (12287 lines of 250
# characters) headless, from start to the first wait for a key. Usage: bench/load_peak.sh [BINARY]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/zolten}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir/full.txt" <<'PY'
import sys
line = (bytes("съезд и царь сказал the quick brown fox ", "cp866") * 8)[:250]
with open(sys.argv[1], "wb") as f:
    f.write((line + b"\r\n") * 12287)
PY
# The script is empty, so the run ends (exit code 124) as soon as the editor waits for a key.
for run in 1 2 3 4 5 6 7; do
  start=$(date +%s%N)
  /usr/bin/time -o "$dir/rss" -f "%M" "$binary" --keys '' "$dir/full.txt" >/dev/null 2>&1 || true
  peak=$(tail -1 "$dir/rss")
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $peak"
done | sort -n | awk '{t[NR]=$1; m[NR]=$2} END {i=int((NR+1)/2); printf "median of %d runs: %.1f ms, peak %d KB\n", NR, t[i]/1000, m[i]}'
