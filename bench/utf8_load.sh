#!/usr/bin/env bash
# Loading the 12287-line Russian bench text and showing its first screen, headless, from start to
# the first wait for a key: the UTF-8 and KOI8-R twins against the code page 866 text, runs
# interleaved in one go (medians of RUNS each), with the peak resident memory of each. Target:
# each at most 1.3 times the 866 time. Usage: bench/utf8_load.sh [BINARY]   (TTYBENCH_DIR: where make_input.py is)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/zolten}"
bench="${TTYBENCH_DIR:-$here/../shared/bench}"
runs="${RUNS:-15}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$bench/make_input.py" --out "$work" >/dev/null
# The KOI8-R twin of the same text (what KOI8-R lacks becomes "?").
python3 -c 'import sys; open(sys.argv[2], "wb").write(open(sys.argv[1], encoding="utf-8").read().encode("koi8_r", "replace"))' \
  "$work/ru-utf8.txt" "$work/ru-koi8.txt"
for run in $(seq "$runs"); do
  for kind in cp866 utf8 koi8; do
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
t866, tu8, tk8 = (median(k, 1) / 1000 for k in ("cp866", "utf8", "koi8"))
print(f"code page 866: {t866:.1f} ms, peak {median('cp866', 2):.0f} KB")
print(f"UTF-8:         {tu8:.1f} ms, peak {median('utf8', 2):.0f} KB")
print(f"KOI8-R:        {tk8:.1f} ms, peak {median('koi8', 2):.0f} KB")
print(f"UTF-8 / 866:   {tu8 / t866:.2f} (target at most 1.3)")
print(f"KOI8-R / 866:  {tk8 / t866:.2f} (target at most 1.3)")
PY
