#!/usr/bin/env python3
"""A bracketed paste into an empty text, timed in the shared ttybench harness.

The program starts on a file that does not exist; when its first screen is up, tmux pastes the
first --lines lines of the benchmark text (UTF-8, each line end a CR as a terminal sends it,
inside the bracketed-paste marks when the program asked for them) and the time runs until the
last pasted line is on the screen. Prints one JSON record per run and a summary record, like
ttybench.py itself.

Usage: paste_bench.py --bench DIR --cmd 'PROGRAM {file}' --ready TEXT --text FILE
                      [--lines 3000] [--runs 5] [--quit KEYS] [--label NAME]
"""
import argparse
import os
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", required=True, help="folder of ttybench.py")
    ap.add_argument("--cmd", required=True)
    ap.add_argument("--ready", action="append", required=True)
    ap.add_argument("--text", required=True, help="UTF-8 text whose first lines are pasted")
    ap.add_argument("--lines", type=int, default=3000)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--quit", default="")
    ap.add_argument("--label")
    ap.add_argument("--size", default="80x25")
    ap.add_argument("--timeout", type=float, default=60)
    a = ap.parse_args()

    sys.path.insert(0, a.bench)
    import ttybench  # the shared harness: its tmux server, control client and records

    with open(a.text, encoding="utf-8") as f:
        lines = f.read().split("\n")[:a.lines]
    # A line that ends the paste and is seen only when everything before it has been handled.
    last = lines[-1]
    seen = last[:30]

    class PasteRun(ttybench.Run):
        def start(self):
            self.paste_file = os.path.join(self.dir, "paste.txt")
            with open(self.paste_file, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            self.a.copy = None
            return super().start()

        def scenario_paste(self):
            self.ctl.cmd(f"load-buffer -b paste {ttybench.tmux_quote(self.paste_file)}")
            b0, _, _ = self.ctl.snapshot()
            t0 = ttybench.now_ms()
            self.ctl.cmd(f"paste-buffer -p -d -b paste -t {self.target}")
            t_sent = ttybench.now_ms()
            t_seen, screen = self.wait_screen(lambda ls: any(seen in l for l in ls),
                                              self.a.timeout * 1000)
            if t_seen is None:
                self.rec["error"] = "the last pasted line never appeared"
                self.rec["screen"] = screen
                return False
            self.rec["paste_lines"] = len(lines)
            self.rec["paste_ms"] = round(t_seen - t0, 2)
            self.rec["paste_send_ms"] = round(t_sent - t0, 2)
            last_out = self.settle()
            b1, _, _ = self.ctl.snapshot()
            self.rec["paste_quiet_ms"] = round(last_out - t0, 2) if last_out else None
            self.rec["paste_bytes"] = b1 - b0
            return True

        def execute(self):
            try:
                fd = self.start()
                if not self.first_screen(fd):
                    return self.rec
                if not self.scenario_paste():
                    return self.rec
                self.reading("end")
                self.quit()
                self.rec["ok"] = "error" not in self.rec
            except Exception as e:  # a broken run is reported, the series goes on
                self.rec["error"] = f"{type(e).__name__}: {e}"
            finally:
                self.stop()
            return self.rec

    args = ["--cmd", a.cmd.replace("{file}", "new.txt"), "--runs", str(a.runs), "--size", a.size,
            "--quit", a.quit, "--timeout", str(a.timeout), "--keys-scenario", "none"]
    for r in a.ready:
        args += ["--ready", r]
    if a.label:
        args += ["--label", a.label]
    h = ttybench.parser().parse_args(args)
    recs = []
    for i in range(h.runs):
        rec = PasteRun(h, i + 1).execute()
        recs.append(rec)
        ttybench.emit(rec, sys.stdout, None)
    summary = ttybench.summarise(recs)
    ttybench.emit(summary, sys.stdout, None)
    sys.exit(0 if summary["ok_runs"] == summary["runs"] else 1)


if __name__ == "__main__":
    main()
