#!/usr/bin/env python3
"""Endings at random moments: the real programs ended from outside while
they run, and every run must end at once with its documented status, leave
no process behind and leave a trace whose every line is whole.

  signals_test.py --bin DIR [--runs N] [--seed S] [--jobs J] CASE

CASE is one of
  headless  SIGINT, SIGTERM and SIGHUP at random moments of long headless
            runs of hotspots and the form; the trace written into a pipe
            whose reader goes away; and SIGTERM while hotspots goes through
            a flood of events at one tick (pointer motions with a recording,
            shots)
  window    closing the window, SIGINT, SIGTERM, SIGHUP, the X server killed
            (also while the program starts) and the window's client killed,
            at random moments of ticker, hotspots and the form in a window on
            a private Xvfb server

The moments come from a seeded generator, so a run is repeatable; the seed
and the number of runs can be raised (E2E_ENDINGS_SEED, E2E_ENDINGS_RUNS, or
the options) to look harder. Exits 0 when every run passes, 1 when one
fails, 77 (skipped) when Xvfb or xdotool is missing.

It sits with the kit's signals and endings (kit/src/signals.cpp), which
both cases test; the window case drives the window back-end too, and runs
only in a build with it.
"""

import argparse
import concurrent.futures
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import e2e_window_x11 as xw  # noqa: E402
import gif_file  # noqa: E402

SKIP = 77
# A run that has not ended this long after the ending is taken to hang. The
# kit gives an ending one second before it ends the process regardless; the
# rest is room for a loaded machine.
HANG = 5.0
TRACE_LINE = re.compile(r"[0-9]+\.[0-9]{3} (fg_\w+\(.*|# .+)$")

STATUS = {"close": 0, "SIGINT": 130, "SIGTERM": 143, "SIGHUP": 129, "server": 4, "client": 4,
          "server-early": 4}
# The X server killed early, from the process's start: before the program
# reached it the program takes its own path for a missing mode (status 1),
# after, the display is lost (4).
EARLY = 0.4


def shell_status(returncode):
    return 128 - returncode if returncode < 0 else returncode


def trace_problem(path, ending):
    """What is wrong with a trace after `ending`, or None. A signal that came
    before the kit started leaves no trace or an empty one."""
    if not os.path.exists(path):
        return None if ending.startswith("SIG") else "no trace was written"
    with open(path) as f:
        text = f.read()
    if not text:
        return None if ending.startswith("SIG") else "the trace is empty"
    if not text.endswith("\n"):
        return f"the trace ends mid-line: {text[-60:]!r}"
    lines = text.splitlines()
    cut = [line for line in lines if not TRACE_LINE.match(line)]
    if cut:
        return f"the trace has a cut line: {cut[0][:80]!r}"
    if ending == "missing mode":
        return None
    tail = [line.split(" ", 1)[1] for line in lines[-2:]]
    want = {"close": "# the window was closed", "server": "# the display was lost",
            "client": "# the display was lost",
            "server-early": "# the display was lost"}.get(ending, f"# ended by {ending}")
    if ending.startswith("SIG"):
        return None if tail[-1] == want else f"the trace ends {tail[-1]!r}, not {want!r}"
    if not any(t.startswith(want) for t in tail):
        return f"the trace ends {tail!r}, without {want!r}"
    return None


def process_left(pgid):
    try:
        os.killpg(pgid, 0)
    except ProcessLookupError:
        return False
    return True


# --- headless -----------------------------------------------------------------

# A script that keeps each program busy for about half a second of real time.
HEADLESS = {"hotspots": "1500000 key Esc\n", "form": "1 key a\n300000 key Esc\n"}


def headless_run(args, work, i, program, ending, moment):
    script = os.path.join(work, f"input-{i}.txt")
    trace = os.path.join(work, f"trace-{i}.txt")
    with open(script, "w") as f:
        f.write(HEADLESS[program])
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    env.update(KIT_VIDEO="headless", KIT_INPUT=script, KIT_TRACE=trace)
    proc = subprocess.Popen([os.path.join(args.bin, "pelkit-" + program)], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)
    time.sleep(moment)
    if proc.poll() is not None:
        return f"ended by itself before {moment:.3f} s, with {proc.returncode}"
    proc.send_signal(getattr(signal, ending))
    return conclude(proc, trace, ending, time.monotonic())


def closed_pipe_run(args, work):
    """The trace written into a pipe whose reader goes away: SIGPIPE is
    ignored, so the write fails where it is made and the kit says so (status
    5), instead of the program vanishing by the signal mid-line (141)."""
    script = os.path.join(work, "input-pipe.txt")
    with open(script, "w") as f:
        f.write(HEADLESS["hotspots"])
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    env.update(KIT_VIDEO="headless", KIT_INPUT=script, KIT_TRACE="/dev/stdout")
    proc = subprocess.Popen([os.path.join(args.bin, "pelkit-hotspots")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    proc.stdout.readline()
    proc.stdout.close()  # the reader goes away
    try:
        _, err = proc.communicate(timeout=HANG)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return "it ran on with its trace's reader gone"
    lines = err.splitlines()
    if shell_status(proc.returncode) != 5 or len(lines) != 1 or "Broken pipe" not in lines[0]:
        return f"status {shell_status(proc.returncode)}, stderr {err[-300:]!r}"
    return None


# Floods of events at one tick, for the kit to go through in one wait or
# poll: a signal must be noticed between two of them, so the ending is quick
# and whole. (script, recorded) for each, run by hotspots.
FLOODS = {
    "mouse": ("0 mouse 10 20\n0 mouse 200 100\n" * 100000 + "12 key Esc\n", True),
    "shot": ("0 shot a.png\n" * 100000 + "12 key Esc\n", False),
}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_END = b"IEND\xaeB`\x82"


def flood_run(args, work, kind):
    """SIGTERM while hotspots goes through a flood of events: the run ends by
    it with a whole trace whose last line says so, a complete recording and
    no cut picture."""
    text, recorded = FLOODS[kind]
    folder = os.path.join(work, f"flood-{kind}")
    os.mkdir(folder)
    script, trace = os.path.join(folder, "input.txt"), os.path.join(folder, "trace.txt")
    gif, shot = os.path.join(folder, "run.gif"), os.path.join(folder, "a.png")
    with open(script, "w") as f:
        f.write(text)
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    env.update(KIT_VIDEO="headless", KIT_INPUT=script, KIT_TRACE=trace)
    if recorded:
        env["KIT_RECORD"] = gif
    program = os.path.abspath(os.path.join(args.bin, "pelkit-hotspots"))
    proc = subprocess.Popen([program], env=env, cwd=folder,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)
    # The signal comes once the flood's first events are in the trace.
    seen = "# mouse" if kind == "mouse" else "# shot"
    deadline = time.monotonic() + HANG
    while proc.poll() is None and time.monotonic() < deadline:
        if os.path.exists(trace):
            with open(trace, errors="replace") as f:
                if seen in f.read():
                    break
        time.sleep(0.01)
    if proc.poll() is not None:
        return f"ended by itself before the signal, with {proc.returncode}"
    proc.send_signal(signal.SIGTERM)
    try:
        _, err = proc.communicate(timeout=HANG)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return f"still running {HANG} s after the signal"
    status = shell_status(proc.returncode)
    if status != 143:
        return f"status {status}, expected 143; stderr {err[-300:]!r}"
    # Shots the flood did not reach are named, and nothing else is said.
    if any(not line.startswith("kit: ") or "not written" not in line for line in err.splitlines()):
        return f"stderr: {err[-300:]!r}"
    if problem := trace_problem(trace, "SIGTERM"):
        return problem
    if recorded:
        recording = gif_file.read(gif)
        if not recording.complete:
            return f"the recording is not complete: {recording.problem}"
    if os.path.exists(shot):
        with open(shot, "rb") as f:
            data = f.read()
        if not (data.startswith(PNG_SIGNATURE) and data.endswith(PNG_END)):
            return f"a.png is cut: {len(data)} bytes"
    return None


# --- the window ------------------------------------------------------------------

# How long each program's interesting life lasts in the window: the ticker's
# scroll and its key wait, hotspots' loop, the form's first field.
SPAN = {"ticker": 6.5, "hotspots": 2.5, "form": 2.5}


def window_run(args, work, i, program, ending, moment):
    trace = os.path.join(work, f"trace-{i}.txt")
    x = xw.Xvfb(640, 480)
    proc = None
    try:
        started = time.monotonic()
        proc = subprocess.Popen([os.path.join(args.bin, "pelkit-" + program)],
                                env=x.env(KIT_TRACE=trace),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                start_new_session=True)
        if ending.startswith("SIG") or ending == "server-early":
            # From the process's start: before the window and the kit too.
            time.sleep(moment)
        else:
            window = xw.find_window(x.display, "pelkit-" + program)
            time.sleep(max(0.0, started + moment - time.monotonic()))
        if proc.poll() is not None:
            return f"ended by itself with {proc.returncode}", 0.0
        if ending == "close":
            with xw.XDisplay(x.display) as d:
                d.ask_to_close(window)
        elif ending.startswith("server"):
            x.proc.kill()
        elif ending == "client":
            xw.xdotool(x.display, "windowkill", str(window))
        else:
            proc.send_signal(getattr(signal, ending))
        problem, took = conclude(proc, trace, ending, time.monotonic())
        if not problem and ending in ("close", "SIGINT", "SIGTERM", "SIGHUP") and \
                xw.windows_named(x.display, "pelkit-" + program):
            problem = "a window is left"
        return problem, took
    finally:
        if proc and proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        x.close()


def conclude(proc, trace, ending, since):
    """Waits for the run's end and says what is wrong with it, if anything,
    and how long the ending took."""
    try:
        _, err = proc.communicate(timeout=HANG)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return f"still running {HANG} s after the ending", HANG
    took = time.monotonic() - since
    if process_left(proc.pid):
        return "a process of its group is left", took
    status = shell_status(proc.returncode)
    lines = err.splitlines()
    if ending == "server-early" and status == 1:
        if len(lines) != 1 or not lines[0].startswith("kit: no window can be opened"):
            return f"stderr should be the kit's one line: {err[-300:]!r}", took
        return trace_problem(trace, "missing mode"), took
    if status != STATUS[ending]:
        return f"status {status}, expected {STATUS[ending]}; stderr {err[-300:]!r}", took
    if ending in ("server", "client", "server-early"):
        if len(lines) != 1 or not lines[0].startswith("kit: the display was lost"):
            return f"stderr should be the kit's one line: {err[-300:]!r}", took
    elif err:
        return f"stderr: {err[-300:]!r}", took
    return trace_problem(trace, ending), took


# --- the table ---------------------------------------------------------------------


def plan(case, runs, seed):
    """(program, ending, moment) for each run: every program meets every
    ending in turn, at a moment drawn from the seeded generator."""
    rng = random.Random(seed)
    if case == "headless":
        programs, endings = list(HEADLESS), ["SIGINT", "SIGTERM", "SIGHUP"]
    else:
        programs, endings = list(SPAN), list(STATUS)
    table = []
    for i in range(runs):
        program = programs[i % len(programs)]
        ending = endings[(i // len(programs)) % len(endings)]
        if case == "headless":
            moment = rng.uniform(0.02, 0.2)
        elif ending == "server-early":
            moment = rng.uniform(0.0, EARLY)
        else:
            moment = rng.uniform(0.0, SPAN[program])
        table.append((program, ending, moment))
    return table


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the programs")
    p.add_argument("--runs", type=int, default=int(os.environ.get("E2E_ENDINGS_RUNS", "0")))
    p.add_argument("--seed", type=int, default=int(os.environ.get("E2E_ENDINGS_SEED", "8")))
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("case", choices=("headless", "window"))
    args = p.parse_args()
    # By default each program meets each ending twice.
    runs = args.runs or (12 if args.case == "headless" else 42)
    if args.case == "window":
        try:
            xw.need_xdotool()
            xw.Xvfb(64, 64).close()
        except xw.Missing as e:
            print(f"SKIP: {e}")
            return SKIP
    table = plan(args.case, runs, args.seed)
    failures, slowest = [], 0.0
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        if args.case == "headless" and (problem := closed_pipe_run(args, work)):
            failures.append(f"the trace into a closed pipe: {problem}")
        if args.case == "headless":
            for kind in FLOODS:
                if problem := flood_run(args, work, kind):
                    failures.append(f"SIGTERM in a flood of {kind} events: {problem}")
        one = headless_run if args.case == "headless" else window_run
        futures = [pool.submit(one, args, work, i, *row) for i, row in enumerate(table)]
        for i, (row, future) in enumerate(zip(table, futures)):
            result = future.result()
            problem, took = result if isinstance(result, tuple) else (result, 0.0)
            slowest = max(slowest, took)
            if problem:
                failures.append(f"run {i} ({row[0]}, {row[1]} at {row[2]:.3f} s): {problem}")
    print(f"{runs} runs, seed {args.seed}; the slowest ending took {slowest:.3f} s")
    for f in failures:
        print(f"FAIL {f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
