#!/usr/bin/env bash
# Loading the 12287-line Russian bench text and showing its first screen, headless, from start to
# the first wait for a key: the UTF-8 twin against the code page 866 text, runs interleaved in one
# go (medians of RUNS each), with the peak resident memory of each. Target: UTF-8 at most 1.3
# times the 866 time. Usage: bench/utf8_load.sh [BINARY]   (TTYBENCH_DIR: where make_input.py is)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/zolten}"
bench="${TTYBENCH_DIR:-$here/../shared/bench}"
runs="${RUNS:-15}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$bench/make_input.py" --out "$work" >/dev/null
for run in $(seq "$runs"); do
  for kind in cp866 utf8; do
    start=$(date +%s%N)
    /usr/bin/time -o "$work/rss" -f "%M" "$binary" --keys '' "$work/ru-$kind.txt" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "$kind $(( (end - start) / 1000 )) $(tail -1 "$work/rss")"
  done
done >"$work/times"
python3 - "$work/times" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def median(kind, col):
    return statistics.median(float(r[col]) for r in rows if r[0] == kind)
t866, tu8 = median("cp866", 1) / 1000, median("utf8", 1) / 1000
print(f"code page 866: {t866:.1f} ms, peak {median('cp866', 2):.0f} KB")
print(f"UTF-8:         {tu8:.1f} ms, peak {median('utf8', 2):.0f} KB")
print(f"UTF-8 / 866:   {tu8 / t866:.2f} (target at most 1.3)")
PY
