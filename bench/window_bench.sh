#!/usr/bin/env bash
# The window program under a virtual X server (Xvfb), with real X key events (xdotool): the first
# frame after start, a keystroke to its frame on screen (the editor's side: from the key event
# taken to the frame presented), wake-ups while idle (the frames shown while nothing is typed: the
# cursor's blink, twice a second; and the context switches of all the program's threads, which
# count each wake-up twice, as every frame waits for the X server's reply), peak memory. Prints the medians of RUNS runs
# against the targets and exits non-zero when one is missed.
#
# Usage: bench/window_bench.sh [BINARY]   (default build/release/zolten-window, built when missing)
#   RUNS   runs (default 5)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/zolten-window}"
if [ ! -x "$binary" ]; then
  cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$here/build/release" --target zolten-window -j"${JOBS:-4}" >/dev/null
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_bench: $tool is not installed" >&2; exit 2; }
done
exec python3 - "$binary" "${RUNS:-5}" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

binary, runs = sys.argv[1], int(sys.argv[2])
KEYS = 40          # keystrokes timed per run
IDLE_S = 5         # seconds of idle counted
TARGETS = {"first frame ms": 50, "key to frame ms": 2, "idle wake-ups/s": 2, "idle switches/s": 4, "peak KB": 20 * 1024}

def start_server():
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                              pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        c = os.read(r, 1)
        if not c: raise SystemExit("Xvfb did not start")
        number += c
    return server, ":" + number.decode().strip()

def switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            fields = dict(l.split(":", 1) for l in f if ":" in l)
        total += int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
    return total

def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"): return int(line.split()[1])
    return 0

def events(path):
    with open(path) as f:
        return [(w, int(t)) for w, t in (l.split() for l in f if l.strip())]

def wait_for(cond, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        if cond(): return True
        time.sleep(0.005)
    return False

server, display = start_server()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
results = {k: [] for k in TARGETS}
try:
    for run in range(runs):
        d = tempfile.mkdtemp()
        times = os.path.join(d, "times")
        text = os.path.join(d, "text.txt")
        with open(text, "wb") as f:
            for i in range(2000):
                f.write(("Строка %d: съешь же ещё этих мягких французских булок, да выпей чаю.\r\n" % i).encode("cp866"))
        run_env = dict(env, ZOLTEN_WINDOW_TIMES=times, ZOLTEN_STATE_DIR=d, HOME=d)
        t0 = time.time_ns()
        editor = subprocess.Popen([binary, "--window", "text.txt"], cwd=d, env=run_env,
                                  stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for(lambda: os.path.exists(times) and any(w == "frame" for w, _ in events(times)))
            first = next(t for w, t in events(times) if w == "frame")
            results["first frame ms"].append((first - t0) / 1e6)
            time.sleep(0.3)
            for _ in range(KEYS):
                subprocess.run(["xdotool", "key", "38"], env=env, check=True)  # the letter a
                time.sleep(0.03)
            time.sleep(0.3)
            ev = events(times)
            delays = []
            for i, (w, t) in enumerate(ev):
                if w != "key": continue
                after = [t2 for w2, t2 in ev[i + 1:] if w2 == "frame"]
                if after: delays.append((after[0] - t) / 1e6)
            results["key to frame ms"].append(statistics.median(delays))
            time.sleep(1)
            before, frames = switches(editor.pid), len(events(times))
            time.sleep(IDLE_S)
            results["idle switches/s"].append((switches(editor.pid) - before) / IDLE_S)
            results["idle wake-ups/s"].append((len(events(times)) - frames) / IDLE_S)
            results["peak KB"].append(peak_kb(editor.pid))
        finally:
            editor.kill()
            editor.wait()
            shutil.rmtree(d, ignore_errors=True)
            # The X server is still taking down the killed run's window and shared pixels for a
            # few milliseconds; a start in the middle of that waited for it, some 15 ms more.
            time.sleep(0.5)
finally:
    server.terminate()
    server.wait()

missed = False
for name, values in results.items():
    median = statistics.median(values)
    ok = median <= TARGETS[name]
    missed |= not ok
    print(f"{name:18} median {median:9.2f}  (runs: {', '.join(f'{v:.2f}' for v in values)})  target <= {TARGETS[name]}  {'ok' if ok else 'MISSED'}")
sys.exit(1 if missed else 0)
PY
