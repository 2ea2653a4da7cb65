#!/usr/bin/env bash
# A bracketed paste of 3000 lines rich in typography (guillemets, dashes, ellipses: several in
# every line) into a UTF-8 text, where every one of them is kept, against the paste of the same
# 3000 plain lines into an empty text; the shared ttybench harness in a tmux pane of 80 x 25,
# the two taking turns (bench/paste_bench.py). Target: the typography paste no slower.
# Usage: bench/typography_paste.sh [BINARY]   (TTYBENCH_DIR, RUNS, KEEP as bench/ttybench_setup.sh)
set -euo pipefail
. "$(dirname "$0")/ttybench_setup.sh"

plain="$work/text/ru-utf8.txt"
rich="$work/rich.txt"
python3 - "$plain" "$rich" <<'PY'
import sys
out = []
# The 3000th line stays plain: the harness waits for it as the screen shows it.
for n, line in enumerate(open(sys.argv[1], encoding="utf-8").read().split("\n")):
    words = line.split(" ")
    if len(words) > 3 and n != 2999:
        words[1] = "«" + words[1] + "»"
        words.insert(3, "—")
        words[-1] = words[-1].rstrip(".!?,") + "…"
    out.append(" ".join(words))
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(out))
PY
# The UTF-8 text the rich lines are pasted into: one line, made before the editor starts.
start_utf8="sh -c 'printf \"\\321\\202\\320\\265\\320\\272\\321\\201\\321\\202\\n\" > {file}; exec $binary {file}'"

for round in $(seq "$runs"); do
  echo "== round $round" >&2
  python3 "$here/bench/paste_bench.py" --bench "$bench" --cmd "$binary {file}" --text "$plain" --lines 3000 \
    --ready "строка=1" --label plain --runs 1 --quit "Escape sleep:200 0" >> "$records/plain.jsonl" || true
  python3 "$here/bench/paste_bench.py" --bench "$bench" --cmd "$start_utf8" --text "$rich" --lines 3000 \
    --ready "строка=1" --label typography --runs 1 --quit "Escape sleep:200 0" >> "$records/typography.jsonl" || true
  python3 "$here/bench/paste_bench.py" --bench "$bench" --cmd "$start_utf8" --text "$plain" --lines 3000 \
    --ready "строка=1" --label plain-utf8 --runs 1 --quit "Escape sleep:200 0" >> "$records/plain-utf8.jsonl" || true
done

python3 - "$records" <<'PY'
import json, os, statistics, sys
d = sys.argv[1]
def paste_ms(name):
    recs = [json.loads(l) for l in open(os.path.join(d, name + ".jsonl")) if l.strip()]
    return [r["paste_ms"] for r in recs if r.get("ok") and "paste_ms" in r]
plain, rich, plainUtf8 = paste_ms("plain"), paste_ms("typography"), paste_ms("plain-utf8")
if not plain or not rich or not plainUtf8:
    sys.exit("no complete runs")
p, t, u = statistics.median(plain), statistics.median(rich), statistics.median(plainUtf8)
print(f"plain paste into an empty text:   {p:.1f} ms (median of {len(plain)})")
print(f"plain paste into a UTF-8 text:    {u:.1f} ms (median of {len(plainUtf8)})")
print(f"typography paste into UTF-8 text: {t:.1f} ms (median of {len(rich)})")
print(f"typography / plain: {t / p:.2f} (target at most 1.0)")
PY
