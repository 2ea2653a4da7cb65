#!/usr/bin/env bash
# The editor in a real terminal (a tmux pane of 80 x 25) on the 12287-line Russian text in code
# page 866, measured with the shared ttybench harness: first screen, bytes per typed character,
# per one-line scroll and per page, peak memory, and wake-ups while idle. Prints the medians of
# 5 runs per scenario against the targets, and exits non-zero when one is missed.
#
# Usage: bench/ttybench.sh [BINARY]     (default build/release/zolten, built when missing)
#   TTYBENCH_DIR   folder of ttybench.py and make_input.py (default ../shared/bench)
#   RUNS           runs per scenario (default 5)
#   KEEP           a folder to keep the JSON records in
set -euo pipefail
. "$(dirname "$0")/ttybench_setup.sh"

text="$work/text/ru-cp866.txt"

# The text has all the lines the editor takes, so F3 would be refused: the typing goes on the
# last line, emptied. The pause lets its redraw end before the harness counts the typed keys.
prep='C-End Home C-k sleep:300'
quit='Escape sleep:200 0'
for scenario in none type scroll all; do
  python3 "$bench/ttybench.py" --cmd "$binary {file}" --copy "$text" --ready 'строка=1' \
    --keys-scenario "$scenario" --runs "$runs" --size 80x25 --prep "$prep" --quit "$quit" \
    > "$records/$scenario.jsonl"
done

# Wake-ups while idle: voluntary and involuntary context switches of the editor, waiting for a
# key with the text loaded (autosave off), over a few seconds.
python3 - "$binary" "$text" "$runs" > "$records/idle.jsonl" <<'PY'
import json, os, shutil, statistics, subprocess, sys, tempfile, time
binary, text, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
IDLE_S = 3

def switches(pid):
    with open(f"/proc/{pid}/status") as f:
        fields = dict(l.split(":", 1) for l in f if ":" in l)
    return int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])

for run in range(runs):
    d = tempfile.mkdtemp()
    try:
        shutil.copy(text, os.path.join(d, "text.txt"))
        sock, conf = os.path.join(d, "sock"), os.path.join(d, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\n")
        tmux = ["tmux", "-S", sock, "-f", conf]
        inner = f"cd {d} && HOME={d} ZOLTEN_STATE_DIR={d} exec {binary} text.txt"
        subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-s", "idle", inner], check=True)
        deadline = time.time() + 10
        while "строка=1" not in subprocess.run(tmux + ["capture-pane", "-p", "-t", "idle"],
                                               capture_output=True, text=True).stdout:
            if time.time() > deadline:
                raise SystemExit("the editor never showed its first screen")
            time.sleep(0.02)
        pid = int(subprocess.run(tmux + ["display", "-p", "-t", "idle", "#{pane_pid}"],
                                 capture_output=True, text=True).stdout)
        time.sleep(0.5)  # the first screen and the terminal's answers are done with
        before = switches(pid)
        time.sleep(IDLE_S)
        print(json.dumps({"run": run + 1, "idle_s": IDLE_S, "idle_wakeups": switches(pid) - before}))
        subprocess.run(tmux + ["kill-server"], capture_output=True)
    finally:
        shutil.rmtree(d, ignore_errors=True)
PY

python3 - "$records" <<'PY'
import json, os, statistics, sys
d = sys.argv[1]
def runs_of(*scenarios):
    out = []
    for s in scenarios:
        with open(os.path.join(d, f"{s}.jsonl")) as f:
            out += [r for r in map(json.loads, f) if not r.get("summary")]
    return out
def median(key, recs):
    values = [r[key] for r in recs if r.get(key) is not None]
    return statistics.median(values) if values else None
every = runs_of("none", "type", "scroll", "all")
failed = [r for r in every if not r.get("ok")]
if failed:
    print(f"{len(failed)} runs failed: {failed[0].get('error')}", file=sys.stderr)
typing, scrolling = runs_of("type", "all"), runs_of("scroll", "all")
idle = runs_of("idle")
rows = [
    ("first screen, ms", median("first_screen_ms", every), 10),
    ("first-screen bytes", median("first_screen_bytes", every), 4500),
    ("bytes per typed character", median("type_bytes_per_key", typing), 13),
    ("bytes per one-line scroll", median("linedown_bytes_per_key", scrolling), 205),
    ("bytes per page down", median("pagedown_bytes_per_key", scrolling), 3500),
    ("peak memory, KB", median("peak_rss_kb_end", every), 5120),
    ("wake-ups in %d s idle" % idle[0]["idle_s"], median("idle_wakeups", idle), 0),
]
print(f"{'':28}{'median':>10}{'target':>10}")
missed = 0
for name, value, target in rows:
    ok = value is not None and value <= target
    missed += not ok
    print(f"{name:28}{'-' if value is None else value:>10}{target:>10}  {'ok' if ok else 'MISSED'}")
sys.exit(1 if missed or failed else 0)
PY
