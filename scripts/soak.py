#!/usr/bin/env python3
"""The random-key soak: many headless runs of the editor (the sanitizer build by default), each
with a random key script on one of a set of texts, heap sizes and screens. After every run the
editor must have ended within its time, must not have failed or reported to the sanitizers, and
its dumped state must be sound (at least one line, the cursor on a line of the text, no line over
255 characters, no run-time failure shown).

Besides random keys the scripts hold the keys of the features (macros bound and played with both
Shifts, the keystroke buffer, abbreviations, nested texts, printing, the shell and RUN, search and
replace with a pairs file, the menus), with every data file present: KEYDEF.ZLT, shorts.zlt,
KBDBUFER.ZLT, the search record, a pairs file, a folder and a FIFO to be named as files. Printing
goes to a file; the shell and RUN are stand-ins that only log their arguments. Run as root, the
editor runs as the user nobody.

    scripts/soak.py [--keys N] [--keys-per-run K] [--jobs J] [--seed S] [--binary PATH]
                    [--time-limit SECONDS] [--no-features]

Prints the runs, keys and failures, and per feature how many runs had its keys and how many left
a trace of reaching it; each failing run is kept (script, text, stderr) under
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


# The feature keys, by feature: each function gives one step (text of the script, keys typed).
WORDS = ["abr", "word", "x", "line", "aaaa", "macro text", ""]
MACRO_KEYS = "abcdefghijklmnopqrstuvwxyz"
NESTED_NAMES = ["b.txt", "sub", "/", "fifo", "shorts.zlt", "KEYDEF.ZLT", "no/such/x", "plain.txt", "-rf"]


def macro_step(rng):
    key = rng.choice(MACRO_KEYS)
    return rng.choice([
        "<C-RS-%s>%s<Enter>" % (key, rng.choice(WORDS)),  # bind, right Shift
        "<C-RS-%s><Esc>" % key,
        "<C-S-%s>" % key,  # play, left Shift
        "<C-F12>%s%s<Enter>" % (key, rng.choice(WORDS)),
        "<C-F11>%s" % key,
        "<SL-F1><Enter>",
        "<SL-F2><Enter>%s" % rng.choice(["", "1", "0", "<Esc>"]),
        "<SL-KP+>", "<SL-KP->",
    ])


def buffer_step(rng):
    return rng.choice([
        "<A-`>" + "".join(rng.choice(["a", "<Down>", "<Right>", "b "]) for _ in range(rng.randrange(6))) + "<A-`>",
        "<KPEnter>",
        "<F11><Enter>",
    ])


def abbreviation_step(rng):
    return rng.choice(["abr ", "ab\\", "wo\\<Enter>", "<C-A-\\>%s<Enter>" % rng.choice(WORDS), "<C-A-S-\\>",
                       "<C-Space>"])


def nested_step(rng):
    entry = rng.choice(["<F1>", "<A-h>", "<A-F3>", "<A-F4>%s<Enter>" % rng.choice(NESTED_NAMES)])
    # Sometimes left again at once: an Esc on its own would mostly end the run at depth 0.
    leave = "x<Down><Esc>%s" % rng.choice(["0", "1", "<Esc>"]) if rng.randrange(3) == 0 else ""
    return rng.choice([entry + leave, entry, "<S-F1>%s<Enter>" % rng.choice(NESTED_NAMES), "<SL-S-F1>"])


def print_step(rng):
    return rng.choice([
        "<S-F9>", "<C-F9>", "<A-F9>%d<Enter>" % rng.choice([0, 1, 3, 20, 60]),
        "<A-l><Down><Down><S-F2>%s<Enter>" % rng.choice(["prn", "LPT1"]),
    ])


def shell_step(rng):
    return rng.choice(["<C-F1>", "<C-F2>", "<C-F2><Esc>"])


def search_step(rng):
    return rng.choice([
        "<F7>%s<Enter>" % rng.choice(WORDS), "<S-F7>a<Enter>", "<A-F7>b<Enter>",
        "<F6>%s<Enter>%s<Enter>%s" % (rng.choice(WORDS), rng.choice(WORDS), rng.choice(["1", "0", "2", "<Esc>", ""])),
        "<S-F8>pairs.txt<Enter>%s" % rng.choice(["", "1", "2", "<Esc>"]),
        "<A-F8>pairs.txt<Enter>%s" % rng.choice(["", "1", "2", "<Esc>"]),
        "<C-Enter>",
    ])


def menu_step(rng):
    moves = ["<Down>", "<Up>", "<Left>", "<Right>", "<Enter>", "<Esc>", "1", "2", "3", "4", "5", "6", "7", "8",
             "<S-Enter>", "<S-KPEnter>", "<KP/>", "<KPEnter>"]
    return "<F10>" + "".join(rng.choice(moves) for _ in range(1 + rng.randrange(5)))


FEATURES = [
    ("macros", macro_step),
    ("keystroke buffer", buffer_step),
    ("abbreviations", abbreviation_step),
    ("nested texts", nested_step),
    ("printing", print_step),
    ("shell and RUN", shell_step),
    ("search and replace", search_step),
    ("menus", menu_step),
]

# The traces a feature leaves in the run's folder: a run with one of them reached the feature.
TRACES = {
    "printing": ["printer.out"],
    "shell and RUN": ["shell.log", "run.log"],
    "macros": ["KEYDEF.ZLT.written"],
    "keystroke buffer": [],
}

# The data files every run finds (the search record goes into the state folder).
DATA_FILES = {
    "KEYDEF.ZLT": b"30 macro for a\r\n48 bb\r\n2 one\r\n59 \x01colour\r\n",
    "shorts.zlt": b"abr\x07abbreviation\r\nword\r\nwork\r\nworld\r\n",
    "KBDBUFER.ZLT": bytes([0x1E, 0, 0x22, 0, 0, 0x50, 0xF0, 0x83] + [0] * 28),
    "pairs.txt": b"aaaa\r\nAAAA\r\nword\r\nwords\r\n\r\nempty\r\nx\r\n",
    "b.txt": b"inner text\r\nsecond\r\n",
    "search.bin": bytes([4]) + b"word" + bytes(31),
}

STAND_IN = "#!/bin/sh\nprintf '%%s\\n' \"$0\" \"$@\" >> %s\nexit 0\n"


def feature_step(rng):
    name, step = FEATURES[rng.randrange(len(FEATURES))]
    return name, step(rng)


def make_run(index, seed, keys_per_run, features=True):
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
    parts, keys, used = [], 0, set()
    while keys < keys_per_run:
        if features and rng.randrange(100) < 8:
            feature, step = feature_step(rng)
            used.add(feature)
            parts.append(step)
            keys += 1
            continue
        step, n = random_step(rng)
        parts.append(step)
        keys += n
    # Let a timed message run out, so that the run ends between commands.
    parts.append("<wait:2500><wait:2500>")
    return name, data, args + [name], "".join(parts), keys, used


def problems(code, stderr, dump, hung):
    found = []
    if hung:
        found.append(stderr)
        return found
    if not (code == 124 or 0 <= code <= 3):
        found.append("exit code %d" % code)
    if "runtime error" in stderr or "Sanitizer" in stderr:
        found.append("sanitizer report")
    if dump is None:
        found.append("no dump")
        return found
    state = dump["state"]
    line_count, cur_line = state["lineCount"], state["curLine"]
    if "ОШИБКА ВО ВРЕМЯ" in stderr:
        found.append("a run-time failure on standard error")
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


def unprivileged_prefix():
    """The command that runs the editor as nobody when the soak runs as root, else nothing."""
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        return [], None
    try:
        import pwd
        user = pwd.getpwnam("nobody")
    except KeyError:
        return [], None
    return ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"], user


def prepare_folder(work, name, data, features):
    if data is not None:
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    # F1 opens this one, not the help text the program ships, which random keys could save over.
    with open(os.path.join(work, "zolten.hlp"), "wb") as f:
        f.write(b"help\r\n")
    if not features:
        return {}
    for file_name, content in DATA_FILES.items():
        with open(os.path.join(work, file_name), "wb") as f:
            f.write(content)
    os.mkdir(os.path.join(work, "sub"))
    os.mkfifo(os.path.join(work, "fifo"))
    bin_dir = os.path.join(work, "bin")
    os.mkdir(bin_dir)
    for program, log in (("stand-in-shell", "shell.log"), ("RUN", "run.log")):
        path = os.path.join(bin_dir, program)
        with open(path, "w") as f:
            f.write(STAND_IN % os.path.join(work, log))
        os.chmod(path, 0o755)
    return {"COMSPEC": os.path.join(bin_dir, "stand-in-shell"), "SHELL": os.path.join(bin_dir, "stand-in-shell"),
            "PATH": bin_dir + ":/usr/bin:/bin", "ZOLTEN_PRINTER": os.path.join(work, "printer.out")}


def give_to(user, work):
    if user is None:
        return
    for folder, dirs, files in os.walk(work):
        for entry in [folder] + [os.path.join(folder, e) for e in dirs + files]:
            os.lchown(entry, user.pw_uid, user.pw_gid)


def reached_features(work, used):
    """The features of the script whose traces are in the folder (those without traces count as
    reached when their keys were there)."""
    keydef = os.path.join(work, "KEYDEF.ZLT")
    try:
        with open(keydef, "rb") as f:
            if f.read() != DATA_FILES["KEYDEF.ZLT"]:
                open(keydef + ".written", "w").close()
    except OSError:
        pass
    reached = set()
    for feature in used:
        traces = TRACES.get(feature)
        if not traces or any(os.path.exists(os.path.join(work, t)) for t in traces):
            reached.add(feature)
    return reached


def run_one(binary, index, seed, keys_per_run, failures_dir, time_limit, features):
    name, data, args, script, keys, used = make_run(index, seed, keys_per_run, features)
    work = tempfile.mkdtemp(prefix="zolten-soak-")
    try:
        extra_env = prepare_folder(work, name, data, features)
        with open(os.path.join(work, "script.keys"), "w", encoding="utf-8") as f:
            f.write(script)
        prefix, user = unprivileged_prefix()
        give_to(user, work)
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="print_stacktrace=1",
                   ZOLTEN_STATE_DIR=work, **extra_env)
        command = prefix + [binary, "--keys-file", "script.keys", "--dump", "out.json"] + args
        hung = False
        try:
            p = subprocess.run(command, cwd=work, env=env, capture_output=True, timeout=time_limit,
                               stdin=subprocess.DEVNULL)
            code, stderr = p.returncode, p.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            code, stderr, hung = -1, "a hang: the run did not end within %d s" % time_limit, True
        dump = None
        try:
            with open(os.path.join(work, "out.json"), encoding="utf-8") as f:
                dump = json.load(f)
        except (OSError, ValueError):
            pass
        found = problems(code, stderr, dump, hung)
        reached = reached_features(work, used)
        if found:
            # The folder as it was made (the run may have changed its files), with the script.
            keep = os.path.join(failures_dir, "run-%d-%d" % (seed, index))
            shutil.rmtree(keep, ignore_errors=True)
            os.makedirs(keep)
            fresh = os.path.join(keep, "folder")
            os.makedirs(fresh)
            prepare_folder(fresh, name, data, features)
            shutil.copy(os.path.join(work, "script.keys"), os.path.join(fresh, "script.keys"))
            with open(os.path.join(keep, "stderr.txt"), "w") as f:
                f.write(stderr)
            env_words = " ".join('%s="%s"' % (k, v.replace(work, "$PWD")) for k, v in extra_env.items())
            with open(os.path.join(keep, "repeat.sh"), "w") as f:
                f.write("cd \"$(dirname \"$0\")/folder\" && ZOLTEN_STATE_DIR=\"$PWD\" %s %s\n"
                        % (env_words, " ".join("'%s'" % a for a in command[len(prefix):])))
        return keys, found, (code == 124), used, reached
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description="Random-key soak of the editor")
    parser.add_argument("--keys", type=int, default=1_000_000)
    parser.add_argument("--keys-per-run", type=int, default=5000)
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS") or min(8, os.cpu_count() or 2)))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "sanitize", "zolten"))
    parser.add_argument("--time-limit", type=int, default=300,
                        help="seconds a run may take before it counts as a hang")
    parser.add_argument("--no-features", action="store_true", help="random keys only, no data files")
    a = parser.parse_args()
    failures_dir = os.path.join(ROOT, "build", "soak", "failures")
    os.makedirs(failures_dir, exist_ok=True)
    runs = (a.keys + a.keys_per_run - 1) // a.keys_per_run
    start = time.time()
    total_keys, failed, to_the_end = 0, 0, 0
    offered = {name: 0 for name, _ in FEATURES}
    reached = {name: 0 for name, _ in FEATURES}
    binary = os.path.abspath(a.binary)
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(run_one, binary, i, a.seed, a.keys_per_run, failures_dir, a.time_limit,
                               not a.no_features) for i in range(runs)]
        for i, future in enumerate(futures):
            keys, found, ran_out, used, got_to = future.result()
            total_keys += keys
            to_the_end += ran_out
            for feature in used:
                offered[feature] += 1
            for feature in got_to:
                reached[feature] += 1
            if found:
                failed += 1
                print("run %d (%s): %s" % (i, TEXTS[i % len(TEXTS)][0], "; ".join(found)), flush=True)
    elapsed = time.time() - start
    if not a.no_features:
        for name, _ in FEATURES:
            traced = " (by its traces)" if TRACES.get(name) else ""
            print("feature %-20s keys in %d runs, reached in %d%s" % (name, offered[name], reached[name], traced))
    print("soak: %d runs, %d keys (%d runs used every key), %d failed, %.0f s, %.0f keys/s"
          % (runs, total_keys, to_the_end, failed, elapsed, total_keys / elapsed if elapsed else 0))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
