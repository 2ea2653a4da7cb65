#!/usr/bin/env python3
"""The pseudo-terminal soak: many sessions of the editor (the sanitizer build by default) in real
pseudo-terminals, each fed random chunks of terminal input (keys as a terminal sends them, the
feature keys among them, pastes, mouse reports, stray bytes) with random resizes between them,
and hung up (the terminal's side closed) at a random moment. A session must end within its time
after the hang-up (5 s by default) with exit code 1: every modified text written to its recovery
file (3 says one was lost). A sanitizer report or a run-time failure on standard error fails it
too. The data files, the printer file and the stand-ins for the shell and RUN are those of the
key soak (scripts/soak.py); run as root, the editor runs as the user nobody.

    scripts/pty_soak.py [--chunks N] [--chunks-per-session C] [--jobs J] [--seed S]
                        [--binary PATH] [--end-limit SECONDS]

Prints the sessions that failed and the totals; each failing session is kept under
build/soak/pty-failures/ (the chunks sent, as Python literals, and its standard error).
"""
import argparse
import fcntl
import os
import random
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import threading
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import soak  # noqa: E402  (the data files, stand-ins and the unprivileged user)

TEXT = "Первая строка текста\r\nsecond line with words\r\n" + "a line of the body\r\n" * 40

FORK_LOCK = threading.Lock()

PLAIN = "abcdefgh ijk.,;()12345 xyzфывапролджэ"
KEYS = [
    "\r", "\t", "\x7f", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1b[F", "\x1b[5~", "\x1b[6~",
    "\x1b[2~", "\x1b[3~", "\x1b[1;2A", "\x1b[1;2B", "\x1b[1;2C", "\x1b[1;5C", "\x1b[1;3D", "\x1bOQ", "\x1bOR",
    "\x1bOS", "\x1b[15~", "\x1b[19~", "\x1b[20~", "\x1b[23~", "\x1b[24~", "\x1b[1;2P", "\x1b[1;3R",
    "\x1ba", "\x1bl", "\x1bz", "\x1bu", "\x1bk", "\x1bm", "\x1bg", "\x01", "\x05", "\x19", "\x0b",
]
# The feature keys as a terminal without a keyboard protocol sends them.
FEATURE_KEYS = [
    "\x1bOP",                      # F1: help (a nested text)
    "\x1b[1;3S",                   # Alt-F4: edit another file
    "\x1b[1;3R",                   # Alt-F3: the abbreviation file
    "\x1b[24;5~a6\r",              # Ctrl-F12 a: bind a macro
    "\x1b[23;5~a",                 # Ctrl-F11 a: play it
    "\x1b[20;2~",                  # Shift-F9: print
    "\x1b[21~",                    # F10: the menus
    "\x1b[1;5P",                   # Ctrl-F1: the shell (a stand-in)
    "\x1b[1;5Q",                   # Ctrl-F2: RUN (a stand-in)
    "\x1b[18~word\r",              # F7: search
    "\x1b[17~a\rb\r",              # F6: replace
    "\x1b[19;2~pairs.txt\r",       # Shift-F8: replace from the pairs file
    "\x1b`", "\x1b`",              # Alt-`: record keys
    "\x1bOM",                      # keypad Enter: replay them
    "abr ",                        # an abbreviation
    "\x1b",                        # Esc: leave a level, or answer a question
    "0", "1",
]
PASTE = "\x1b[200~pasted text\rand a second line\r\x1b[201~"


def random_chunk(rng):
    kind = rng.randrange(100)
    if kind < 35:
        return "".join(rng.choice(PLAIN) for _ in range(1 + rng.randrange(8))).encode()
    if kind < 65:
        return "".join(rng.choice(KEYS) for _ in range(1 + rng.randrange(4))).encode()
    if kind < 85:
        return rng.choice(FEATURE_KEYS).encode()
    if kind < 90:
        return PASTE.encode()
    if kind < 96:
        col, row = 1 + rng.randrange(80), 1 + rng.randrange(25)
        button = rng.choice([0, 2, 64, 65, 32])
        return ("\x1b[<%d;%d;%dM\x1b[<%d;%d;%dm" % (button, col, row, button, col, row)).encode()
    return bytes(rng.randrange(256) for _ in range(1 + rng.randrange(6)))


def set_size(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


def drain(fd, seconds):
    """Reads what the editor wrote for up to seconds (False once its side is closed); answers
    the terminal queries so that the editor does not wait for them."""
    end = time.time() + seconds
    while True:
        left = end - time.time()
        if left <= 0:
            return True
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            return True
        try:
            data = os.read(fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        if b"\x1b[c" in data:
            try:
                os.write(fd, b"\x1b[?62;22c")
            except OSError:
                return False


def wait_for_end(pid, seconds):
    end = time.time() + seconds
    while time.time() < end:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            return status
        time.sleep(0.01)
    return None


def process_state(pid):
    """What a process that does not end is doing: its state, where it waits, its children."""
    def read(path):
        try:
            with open(path) as f:
                return f.read().strip()
        except OSError:
            return "?"
    state = next((l.split(":", 1)[1].strip() for l in read("/proc/%d/status" % pid).splitlines()
                  if l.startswith("State:")), "?")
    children = read("/proc/%d/task/%d/children" % (pid, pid))
    described = ["%s: %s" % (c, read("/proc/%s/cmdline" % c).replace("\0", " ")) for c in children.split()]
    return "state %s, waiting in %s, children [%s]" % (state, read("/proc/%d/wchan" % pid), "; ".join(described))


def session(binary, index, seed, chunks_per_session, end_limit, failures_dir):
    rng = random.Random(seed * 7919 + index)
    work = tempfile.mkdtemp(prefix="zolten-pty-soak-")
    sent = []
    try:
        extra_env = soak.prepare_folder(work, "t.txt", TEXT.encode("cp866"), True)
        prefix, user = soak.unprivileged_prefix()
        soak.give_to(user, work)
        stderr_path = os.path.join(work, "stderr.txt")
        env = dict(os.environ, TERM="xterm-256color", ASAN_OPTIONS="detect_leaks=0",
                   UBSAN_OPTIONS="print_stacktrace=1", ZOLTEN_STATE_DIR=work, **extra_env)
        for name in ("TMUX", "STY", "XTERM_VERSION", "COLORTERM"):
            env.pop(name, None)
        command = prefix + [binary, "t.txt"]
        # The master side is inheritable as forkpty gives it: a session started meanwhile by
        # another thread would keep it open, and closing ours would then hang nobody up.
        with FORK_LOCK:
            pid, master = os.forkpty()
            if pid != 0:
                os.set_inheritable(master, False)
        if pid == 0:
            try:
                os.chdir(work)
                err = os.open(stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)
                os.dup2(err, 2)
                os.execvpe(command[0], command, env)
            finally:
                os._exit(127)
        set_size(master, 80, 25)
        hang_up_after = rng.randrange(1, chunks_per_session + 1)
        ended_alone = False
        alive = drain(master, 0.3)
        count = 0
        while alive and count < hang_up_after:
            if rng.randrange(40) == 0:
                cols, rows = rng.choice([(80, 25), (132, 43), (100, 40), (40, 12), (81, 26), (200, 60)])
                set_size(master, cols, rows)
                sent.append(("resize", cols, rows))
            chunk = random_chunk(rng)
            try:
                os.write(master, chunk)
            except OSError:
                alive = False
                break
            sent.append(chunk)
            count += 1
            alive = drain(master, rng.choice([0, 0, 0.001, 0.005, 0.02]))
        done, status = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            ended_alone = True
        else:
            sent.append(("hang-up",))
        os.close(master)
        if not ended_alone:
            status = wait_for_end(pid, end_limit)
        found = []
        code = None
        if status is None:
            found.append("did not end within %g s of the hang-up (%s)" % (end_limit, process_state(pid)))
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        else:
            code = os.waitstatus_to_exitcode(status)
            if not ended_alone and code != 1:
                found.append("ended with exit code %d after the hang-up%s" %
                             (code, " (a text without its recovery file)" if code == 3 else ""))
            if ended_alone and not 0 <= code <= 3:
                found.append("ended by itself with exit code %d" % code)
        with open(stderr_path, encoding="utf-8", errors="replace") as f:
            stderr = f.read()
        if "Sanitizer" in stderr or "runtime error" in stderr:
            found.append("sanitizer report")
        if "ОШИБКА ВО ВРЕМЯ" in stderr:
            found.append("a run-time failure")
        if found:
            keep = os.path.join(failures_dir, "session-%d-%d" % (seed, index))
            shutil.rmtree(keep, ignore_errors=True)
            os.makedirs(keep)
            with open(os.path.join(keep, "chunks.txt"), "w") as f:
                for item in sent:
                    f.write(repr(item) + "\n")
            with open(os.path.join(keep, "stderr.txt"), "w") as f:
                f.write(stderr)
        return count, found, ended_alone
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description="Pseudo-terminal soak of the editor")
    parser.add_argument("--chunks", type=int, default=300_000)
    parser.add_argument("--chunks-per-session", type=int, default=1500)
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "sanitize", "zolten"))
    parser.add_argument("--end-limit", type=float, default=5.0, help="seconds a session has to end after the hang-up")
    a = parser.parse_args()
    failures_dir = os.path.join(ROOT, "build", "soak", "pty-failures")
    os.makedirs(failures_dir, exist_ok=True)
    binary = os.path.abspath(a.binary)
    start = time.time()
    total, sessions, failed, alone = 0, 0, 0, 0
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = []
        # Sessions hang up at a random chunk: about half their chunks are sent on average.
        planned = max(1, 2 * a.chunks // a.chunks_per_session)
        for i in range(planned):
            futures.append(pool.submit(session, binary, i, a.seed, a.chunks_per_session, a.end_limit, failures_dir))
        for i, future in enumerate(futures):
            count, found, ended_alone = future.result()
            total += count
            sessions += 1
            alone += ended_alone
            if found:
                failed += 1
                print("session %d: %s" % (i, "; ".join(found)), flush=True)
    elapsed = time.time() - start
    print("pty soak: %d sessions, %d chunks, %d ended by themselves before the hang-up, %d failed, %.0f s"
          % (sessions, total, alone, failed, elapsed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
