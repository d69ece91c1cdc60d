#!/usr/bin/env python3
"""A C program over the kit (c_endings.c) meets the kit's endings as a new
user's program would: kit calls from an exit handler that runs after the
kit has ended, and waits for input that no window can give, with no display
or in a text mode. Every run must end by itself with its status, say what
it must on stderr in whole lines and nothing else, and leave a whole trace.
And SIGTERM while the program is busy outside the kit, or inside one long
kit call: the trace can be read up to its last wait meanwhile, and the run
ends by the signal with every output whole (the trace, whose last line
names the signal, the recording, the recorded input) and no part left.

  c_endings_test.py --bin DIR [--window]

Without --window the runs are headless and without a display; with it, in a
window on a private Xvfb server (exits 77, skipped, without Xvfb).
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import e2e_window_x11 as xw  # noqa: E402
import gif_file  # noqa: E402

SKIP = 77
# A run that has not ended by then waits or spins for ever.
HANG = 20
TRACE_LINE = re.compile(r"[0-9]+\.[0-9]{3} (fg_\w+\(.*|# .+)$")

AFTER_END = "after the end: mode 0, key 0 0, mouse -1 at 0 0 0, colour 0\n"
LATE_CALL = ("kit: fg_setmode called after the kit ended (from an exit handler or a static "
             "object's destructor); kit calls now do nothing")
NO_WINDOW = re.compile(r"kit: no window can be opened \(.+\); set KIT_VIDEO=headless to run "
                       r"without one$")


def no_input(doing, why):
    line = (f"kit: the program {doing}, but no window is open to take one ({why}); ending it "
            f"with status 6")
    return line, f"# the program {doing} and no window is open to take one"


WAIT, WAIT_TRACE = no_input("waits for a keystroke", "no window can be opened")
POLL, POLL_TRACE = no_input("polls for a keystroke without pausing", "no window can be opened")
TEXT, TEXT_TRACE = no_input("waits for a keystroke", "a text mode is in force")

# (argument, where, status, stdout, stderr lines (text or pattern), the
# trace's last line or None). "headless" runs with a key left in the script.
CASES = [
    ("after-end", "headless", 0, "main returns\n" + AFTER_END, [LATE_CALL], None),
    ("after-end", "no display", 0, "main returns\n" + AFTER_END, [NO_WINDOW, LATE_CALL], None),
    ("wait", "no display", 6, "mode 3\n", [NO_WINDOW, WAIT], WAIT_TRACE),
    ("poll", "no display", 6, "mode 3\n", [NO_WINDOW, POLL], POLL_TRACE),
    ("text-wait", "no display", 6, "", [TEXT], TEXT_TRACE),
]
# The arguments that keep the program busy until a signal ends it, and the
# line it says once it has drawn.
SIGNALLED = [("busy", "busy\n"), ("fill", "filling\n")]
WINDOW_CASES = [
    ("after-end", "window", 0, "main returns\n" + AFTER_END, [LATE_CALL], None),
    ("text-wait", "window", 6, "", [TEXT], TEXT_TRACE),
]


def base_env():
    return {k: v for k, v in os.environ.items()
            if not k.startswith(("KIT_", "SDL_")) and k not in ("DISPLAY", "WAYLAND_DISPLAY")}


def run(args, work, case, x):
    argument, where, status, stdout, stderr, last = case
    trace = os.path.join(work, f"trace-{argument}-{where.replace(' ', '-')}.txt")
    if where == "window":
        env = x.env(KIT_TRACE=trace)
    else:
        env = dict(base_env(), KIT_TRACE=trace)
    if where == "headless":
        script = os.path.join(work, "keys.txt")
        with open(script, "w") as f:
            f.write("79 key Space\n")
        env.update(KIT_VIDEO="headless", KIT_INPUT=script)
    try:
        r = subprocess.run([os.path.join(args.bin, "c_endings"), argument], env=env,
                           capture_output=True, text=True, timeout=HANG)
    except subprocess.TimeoutExpired:
        return f"still running after {HANG} s"
    problems = []
    if r.returncode != status:
        problems.append(f"status {r.returncode}, expected {status}")
    if r.stdout != stdout:
        problems.append(f"stdout {r.stdout!r}, expected {stdout!r}")
    lines = r.stderr.splitlines()
    if len(lines) != len(stderr) or not all(
            (want.match(line) if isinstance(want, re.Pattern) else line == want)
            for want, line in zip(stderr, lines)):
        problems.append(f"stderr {r.stderr!r}")
    with open(trace) as f:
        text = f.read()
    if not text.endswith("\n") or any(not TRACE_LINE.match(t) for t in text.splitlines()):
        problems.append(f"the trace has a cut line: {text[-200:]!r}")
    elif last and text.splitlines()[-1].split(" ", 1)[1] != last:
        problems.append(f"the trace ends {text.splitlines()[-1]!r}, not with {last!r}")
    elif argument == "after-end" and "fg_setmode(19)" in text:
        problems.append("a call after the kit ended was traced")
    return "; ".join(problems) or None


def signalled_run(args, work, argument, ready, x):
    """SIGTERM once the program has drawn and gone busy: status 143, nothing
    on stderr, and every output whole."""
    folder = os.path.join(work, f"signal-{argument}-{'window' if x else 'headless'}")
    os.mkdir(folder)
    trace, gif, keys = (os.path.join(folder, n) for n in ("t.txt", "r.gif", "rec.txt"))
    outputs = dict(KIT_TRACE=trace, KIT_RECORD=gif, KIT_INPUT_RECORD=keys)
    env = x.env(**outputs) if x else dict(base_env(), KIT_VIDEO="headless", **outputs)
    program = os.path.abspath(os.path.join(args.bin, "c_endings"))
    proc = subprocess.Popen([program, argument], env=env, cwd=folder, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    try:
        said = proc.stdout.readline()
        if said != ready:
            proc.kill()
            return f"it said {said!r}, not {ready!r}"
        # What it did before its last wait can be read while it runs.
        with open(trace) as f:
            early = f.read()
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=HANG)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return f"still running {HANG} s after the signal"
    problems = []
    if "fg_rect(10, 100, 10, 100)" not in early:
        problems.append(f"while it ran, the trace held only {early!r}")
    if proc.returncode != -signal.SIGTERM:
        problems.append(f"status {proc.returncode}, expected the signal's; stdout {out!r}")
    if err:
        problems.append(f"stderr {err!r}")
    left = sorted(n for n in os.listdir(folder) if n.endswith(".part"))
    if left:
        problems.append(f"parts left: {left}")
    lines = open(trace).read().splitlines() if os.path.exists(trace) else []
    if not lines or lines[-1].split(" ", 1)[-1] != "# ended by SIGTERM":
        problems.append(f"the trace ends {lines[-1:]!r}, not with the signal")
    if not os.path.exists(gif) or not gif_file.read(gif).complete:
        problems.append("the recording is missing or cut")
    recorded = open(keys).read().splitlines() if os.path.exists(keys) else []
    if not recorded or not recorded[-1].endswith(": ended by SIGTERM"):
        problems.append(f"the recorded input ends {recorded[-1:]!r}, not with the signal")
    return "; ".join(problems) or None


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding c_endings")
    p.add_argument("--window", action="store_true", help="the runs in a window on Xvfb")
    args = p.parse_args()
    x = None
    if args.window:
        try:
            x = xw.Xvfb(640, 480)
        except xw.Missing as e:
            print(f"SKIP: {e}")
            return SKIP
    failures = []
    try:
        with tempfile.TemporaryDirectory() as work:
            for case in WINDOW_CASES if args.window else CASES:
                if problem := run(args, work, case, x):
                    failures.append(f"{case[0]} ({case[1]}): {problem}")
            for argument, ready in SIGNALLED:
                if problem := signalled_run(args, work, argument, ready, x):
                    failures.append(f"SIGTERM in {argument}: {problem}")
    finally:
        if x:
            x.close()
    for f in failures:
        print(f"FAIL {f}")
    print(f"{len(failures)} of the runs failed" if failures else "every run ended as it should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
