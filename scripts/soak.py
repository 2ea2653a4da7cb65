#!/usr/bin/env python3
"""The random-key soak: many headless runs of the editor (the sanitizer build by default), each
with a random key script on one of a set of texts, heap sizes and screens. After every run the
editor must not have failed or reported to the sanitizers, and its dumped state must be sound
(the cursor on a line of the text, no line over 255 characters, no run-time failure shown).

    scripts/soak.py [--keys N] [--keys-per-run K] [--jobs J] [--seed S] [--binary PATH]

Prints the runs, keys and failures; each failing run is kept (script, text, stderr) under
build/soak/failures/ with the command that repeats it.
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def repeated(line, count):
    return line * count


# (name, bytes, switches): every kind of text, headers and rulers, code page 1251, control codes,
# long lines, a full line table, a new file; the heap and screen switches vary per run as well.
CONTROL_TEXT = b"A\x02\x04 word two\r\n\x00\x0e\x01text\r\nend\x04\t   \r\n\x07\x08\x10\x1f\r\n"
TEXTS = [
    ("plain.txt", b"aaaa bbbb cccc dddd\r\n1) eeee ffff\r\n\r\n        gggg hhhh iiii\r\n* jj kk\r\n", []),
    ("p.pas", b"program x;\r\nbegin { comment } x := 1; end.\r\n" * 20, []),
    ("a.asm", b"mov ax,bx ; comment\r\n\tjmp x\r\n" * 10, []),
    ("h.txt",
     b"\x87\xa0\xa3\xae\xab\xae\xa2\xae\xaa\r\n\xa2\xe2\xae\xe0\xa0\xef\r\n"
     b"\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\r\n\xe2\xa5\xab\xae \xad\xa0 \xa4\xa5\xab\xa5\r\n"
     + repeated(b"line of the body\r\n", 40), ["/J"]),
    ("w.20", b"aaaa bbbb cccc dddd\neeee ffff\n" * 30, ["/D1"]),
    ("c.txt", repeated(b"\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0\r\n", 30), []),
    ("ctl.txt", CONTROL_TEXT, []),
    ("long.txt", b"x" * 300 + b"\r\n" + b"word " * 60 + b"\r\n", []),
    ("full.20", repeated(b"aaaa bbbb cccc dddd\r\n", 12287), []),
    ("prose.txt", repeated("Она пошла домой, а он остался один на лавке в саду.\r\n".encode("cp866"), 300), []),
    ("NEW.TXT", None, []),
]
HEAPS = [None, None, "600", "120", "64", "56"]
SCREENS = [None, None, "132x60", "100x40", "80x25"]
MODES = [None, None, "/24", "/42"]

NAMES = ["Enter", "Tab", "BS", "Space", "Ins", "Del", "Home", "End", "PgUp", "PgDn", "Up", "Down", "Left",
         "Right", "F3", "F4", "F5", "F8", "F9", "F10", "F11", "F12", "F1", "F6", "F7", "KP/", "KP+", "KPEnter"]
PREFIXES = ["", "S-", "RS-", "C-", "A-", "SL-", "C-S-", "C-RS-", "C-A-", "A-S-"]
TYPED = "abc de fgh  ij.,() 12) * xyz{};:=\\"
# Alt-X (leave), Esc, F2 and the other saves are left out: they end runs or write files.
ALT_KEYS = "abcdefghijklmnopqrstuvwyz0123456789[];',./\\-="


def random_step(rng):
    """One step of a script and the number of keys it types."""
    kind = rng.randrange(100)
    if kind < 40:
        c = rng.choice(TYPED)
        return ("<<" if c == "<" else c), 1
    if kind < 45:
        return rng.choice(["ж", "р", "Ё", "ф"]), 1
    if kind < 70:
        return "<%s%s>" % (rng.choice(PREFIXES), rng.choice(NAMES)), 1
    if kind < 76:
        return "<A-%s>" % rng.choice(ALT_KEYS), 1
    if kind < 79:
        return "<C-%s>" % rng.choice("abcdefghijklmnopqrstuvwxyz[]\\"), 1
    if kind < 84:
        return "<raw:%02X:%02X>" % (rng.randrange(256), rng.randrange(256)), 1
    if kind < 87:
        return "<alt:%d>" % (1 + rng.randrange(255)), 1
    cell = "%d,%d" % (1 + rng.randrange(80), 1 + rng.randrange(25))
    other = "%d,%d" % (1 + rng.randrange(80), 1 + rng.randrange(25))
    if kind < 90:
        return "<click:%s>" % cell, 0
    if kind == 90:
        return "<rclick:%s>" % cell, 0
    if kind == 91:
        return "<drag:%s,%s>" % (cell, other), 0
    if kind == 92:
        return "<rdrag:%s,%s>" % (cell, other), 0
    if kind == 93:
        return "<both:%s>" % cell, 0
    if kind == 94:
        return "<hold:80,%s,%d>" % (rng.choice(["1", "25"]), 1 + rng.randrange(1500)), 0
    if kind in (95, 96):
        return "<wait:%d>" % rng.randrange(2500), 0
    if kind == 97:
        return rng.choice(["<caps:on>", "<caps:off>"]), 0
    return "<burst>ab <Down>cd<Left></burst>", 7


def make_run(index, seed, keys_per_run):
    rng = random.Random(seed * 1000003 + index)
    name, data, switches = TEXTS[index % len(TEXTS)]
    args = list(switches)
    heap, screen, mode = rng.choice(HEAPS), rng.choice(SCREENS), rng.choice(MODES)
    if heap:
        args += ["--heap", heap]
    if screen:
        args += ["--screen", screen]
    if mode:
        args.append(mode)
    if rng.randrange(4) == 0:
        args.append("--no-ems")
    if rng.randrange(6) == 0:
        args.append("--no-mouse")
    parts, keys = [], 0
    while keys < keys_per_run:
        step, n = random_step(rng)
        parts.append(step)
        keys += n
    # Let a timed message run out, so that the run ends between commands.
    parts.append("<wait:2500><wait:2500>")
    return name, data, args + [name], "".join(parts), keys


def problems(code, stderr, dump):
    found = []
    if not (code == 124 or 0 <= code <= 3):
        found.append("exit code %d" % code)
    if "runtime error" in stderr or "Sanitizer" in stderr:
        found.append("sanitizer report")
    if dump is None:
        found.append("no dump")
        return found
    state = dump["state"]
    line_count, cur_line = state["lineCount"], state["curLine"]
    if dump["exit"] is not None and line_count == 0:
        return found  # a start-up that found too little memory ends before there is a text
    if line_count < 1:
        found.append("lineCount %d" % line_count)
    if not 1 <= cur_line <= max(line_count, 1):
        found.append("curLine %d of %d" % (cur_line, line_count))
    if any(len(line) > 255 for line in dump["lines"]):
        found.append("a line over 255 characters")
    if any("ОШИБКА ВО ВРЕМЯ" in row for row in dump["text"]):
        found.append("a run-time failure shown")
    return found


def run_one(binary, index, seed, keys_per_run, failures_dir):
    name, data, args, script, keys = make_run(index, seed, keys_per_run)
    work = tempfile.mkdtemp(prefix="zolten-soak-")
    try:
        if data is not None:
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        with open(os.path.join(work, "script.keys"), "w", encoding="utf-8") as f:
            f.write(script)
        # F1 opens this one, not the help text the program ships, which random keys could save over.
        with open(os.path.join(work, "zolten.hlp"), "wb") as f:
            f.write(b"help\r\n")
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="print_stacktrace=1",
                   ZOLTEN_STATE_DIR=work)
        command = [binary, "--keys-file", "script.keys", "--dump", "out.json"] + args
        try:
            p = subprocess.run(command, cwd=work, env=env, capture_output=True, timeout=600)
            code, stderr = p.returncode, p.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            code, stderr = -1, "timed out after 600 s"
        dump = None
        try:
            with open(os.path.join(work, "out.json"), encoding="utf-8") as f:
                dump = json.load(f)
        except (OSError, ValueError):
            pass
        found = problems(code, stderr, dump)
        if found:
            keep = os.path.join(failures_dir, "run-%d-%d" % (seed, index))
            shutil.rmtree(keep, ignore_errors=True)
            os.makedirs(keep)
            with open(os.path.join(work, "script.keys"), "rb") as src, open(os.path.join(keep, "script.keys"), "wb") as dst:
                dst.write(src.read())
            if data is not None:
                with open(os.path.join(keep, name), "wb") as f:
                    f.write(data)
            with open(os.path.join(keep, "stderr.txt"), "w") as f:
                f.write(stderr)
            with open(os.path.join(keep, "repeat.sh"), "w") as f:
                f.write("cd \"$(dirname \"$0\")\" && %s\n" % " ".join("'%s'" % a for a in command))
        return keys, found, (code == 124)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description="Random-key soak of the editor")
    parser.add_argument("--keys", type=int, default=1_000_000)
    parser.add_argument("--keys-per-run", type=int, default=5000)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS") or min(8, os.cpu_count() or 2)))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "sanitize", "zolten"))
    a = parser.parse_args()
    failures_dir = os.path.join(ROOT, "build", "soak", "failures")
    os.makedirs(failures_dir, exist_ok=True)
    runs = (a.keys + a.keys_per_run - 1) // a.keys_per_run
    start = time.time()
    total_keys, failed, to_the_end = 0, 0, 0
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(run_one, a.binary, i, a.seed, a.keys_per_run, failures_dir) for i in range(runs)]
        for i, future in enumerate(futures):
            keys, found, ran_out = future.result()
            total_keys += keys
            to_the_end += ran_out
            if found:
                failed += 1
                print("run %d (%s): %s" % (i, TEXTS[i % len(TEXTS)][0], "; ".join(found)), flush=True)
    elapsed = time.time() - start
    print("soak: %d runs, %d keys (%d runs used every key), %d failed, %.0f s, %.0f keys/s"
          % (runs, total_keys, to_the_end, failed, elapsed, total_keys / elapsed if elapsed else 0))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
