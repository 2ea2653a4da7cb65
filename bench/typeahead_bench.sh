#!/usr/bin/env bash
# Keys that come faster than the screen is drawn, beside the editors a user would otherwise pick,
# in one run of the shared ttybench harness (a tmux pane of 80 x 25): a burst of typed
# characters until the last is visible, a bracketed paste of 3000 lines of the Russian text into
# an empty text until its last line is visible (bench/paste_bench.py), and the latency of one
# line scrolled down. The peers (nano, micro) are installed when missing; one that cannot be is
# left out and said so. The editors take turns, a run each per round. Prints the medians and the
# editor's figure over the best peer's.
#
# Usage: bench/typeahead_bench.sh [BINARY]     (default build/release/zolten, built when missing)
#   TTYBENCH_DIR   folder of ttybench.py and make_input.py (default ../shared/bench)
#   RUNS           runs per scenario and editor (default 5)
#   PEERS          the peers to run beside it (default "nano micro")
#   KEEP           a folder to keep the JSON records in
#   BASELINE       another build of the editor to run beside it (shown, not counted as a peer)
set -euo pipefail
. "$(dirname "$0")/ttybench_setup.sh"

peers=()
for peer in ${PEERS-nano micro}; do
  if ! command -v "$peer" >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$peer" >/dev/null 2>&1 ||
      { $sudo apt-get update -qq >/dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$peer" >/dev/null 2>&1; } || true
  fi
  if command -v "$peer" >/dev/null; then
    peers+=("$peer")
  else
    echo "$peer could not be installed: run without it" >&2
  fi
done

cp866="$work/text/ru-cp866.txt"
utf8="$work/text/ru-utf8.txt"

# editor  command  text  ready  prep  quit
# The editor's text has all the lines it takes, so the typing goes on its last line, emptied (as
# in bench/ttybench.sh); the peers type on a new line after the last. The pause lets the redraw
# end before the harness counts.
editors=("zolten|$binary {file}|$cp866|строка=1|C-End Home C-k sleep:300|Escape sleep:200 0")
if [ -n "${BASELINE:-}" ]; then
  editors+=("baseline|$BASELINE {file}|$cp866|строка=1|C-End Home C-k sleep:300|Escape sleep:200 0")
fi
for peer in "${peers[@]}"; do
  case "$peer" in
    nano) editors+=("nano|nano {file}|$utf8|Завтрак! Жизнь|C-End Enter sleep:300|C-x sleep:200 n") ;;
    micro) editors+=("micro|micro {file}|$utf8|Завтрак! Жизнь|C-End Enter sleep:300|C-q sleep:200 n") ;;
    *) echo "no keys known for $peer: left out" >&2 ;;
  esac
done

# The editors take turns, one run each per round, so that a machine busy with other work meets
# them all alike.
for round in $(seq "$runs"); do
  for entry in "${editors[@]}"; do
    IFS='|' read -r name cmd text ready prep quit <<<"$entry"
    echo "== round $round: $name" >&2
    python3 "$bench/ttybench.py" --cmd "$cmd" --copy "$text" --ready "$ready" --label "$name" \
      --keys-scenario all --burst 190 --runs 1 --size 80x25 --prep "$prep" --quit "$quit" \
      >> "$records/$name.keys.jsonl" || true
    case "$name" in zolten | baseline) paste_ready="строка=1" ;; *) paste_ready="new.txt" ;; esac
    python3 "$here/bench/paste_bench.py" --bench "$bench" --cmd "$cmd" --text "$utf8" --lines 3000 \
      --ready "$paste_ready" --label "$name" --runs 1 --quit "$quit" \
      >> "$records/$name.paste.jsonl" || true
  done
done

names=()
for entry in "${editors[@]}"; do names+=("${entry%%|*}"); done
python3 - "$records" "${names[@]}" <<'PY'
import json, os, statistics, sys
d, names = sys.argv[1], sys.argv[2:]

def median(name, kind, key):
    try:
        with open(os.path.join(d, f"{name}.{kind}.jsonl")) as f:
            recs = [json.loads(l) for l in f if l.strip()]
    except OSError:
        return None
    runs = [r for r in recs if not r.get("summary")]
    for r in runs:
        if not r.get("ok"):
            print(f"{name} {kind}: a run failed: {r.get('error')}", file=sys.stderr)
    values = [r[key] for r in runs if r.get("ok") and r.get(key) is not None]
    return round(statistics.median(values), 2) if values else None

figures = [("burst of 190 typed characters, ms", "keys", "type_burst_ms"),
           ("paste of 3000 lines, ms", "paste", "paste_ms"),
           ("one line scrolled down, latency ms", "keys", "linedown_latency_ms")]
print(f"{'':38}" + "".join(f"{n:>10}" for n in names) + f"{'ratio':>8}")
for label, kind, key in figures:
    values = [median(n, kind, key) for n in names]
    peers = [v for n, v in zip(names[1:], values[1:]) if v is not None and n != "baseline"]
    ratio = f"{values[0] / min(peers):.2f}" if values[0] is not None and peers else "-"
    print(f"{label:38}" + "".join(f"{'-' if v is None else v:>10}" for v in values) + f"{ratio:>8}")
print("ratio: the first editor's figure over the best peer's (below 1: faster)")
PY
