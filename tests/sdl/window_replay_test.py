#!/usr/bin/env python3
"""A session in the window, recorded with KIT_INPUT_RECORD, replays headless
to the same frames and the same trace: the real program in a real window on
a private Xvfb server, driven with xdotool and recorded with KIT_RECORD and
KIT_TRACE beside its input; then the input script is replayed with
KIT_VIDEO=headless, KIT_RECORD and KIT_TRACE, and the two recordings are
compared frame by frame, pixel for pixel, with each frame's length, over the
frames both show. A run ended by the user shows the same frames as its
replay, and its trace is the replay's line for line but for the window's own
lines; one ended from outside (window closed,
signal, display lost) shows a beginning of them, since the replay runs on
to the script's end. And a script played in the window shows the frames
the headless run shows until a key of the user's takes control back.

  window_replay_test.py --bin DIR CASE

Exits 0 when it passes, 1 when it fails, 77 (skipped) when Xvfb, xdotool or
ImageMagick is missing.
"""

import argparse
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import e2e_window_x11 as xw  # noqa: E402
import gif_file  # noqa: E402

SKIP = 77


class Failure(Exception):
    pass


def frames(gif):
    """Each frame of a GIF as a digest of its whole picture, with its delay."""
    g = gif_file.read(gif)
    if not g.complete:
        raise Failure(f"{gif} is not whole: {g.problem}")
    out = subprocess.run(["convert", gif, "-coalesce", "rgb:-"], capture_output=True, check=True)
    size = g.width * g.height * 3
    if len(out.stdout) != size * len(g.delays):
        raise Failure(f"{gif}: ImageMagick gave {len(out.stdout)} bytes for {len(g.delays)} frames")
    return [(hashlib.sha1(out.stdout[i * size:(i + 1) * size]).hexdigest(), g.delays[i])
            for i in range(len(g.delays))]


def compare(live, replay, whole):
    """The live recording's frames against the replay's: all of them, and
    when `whole` the same count. A run ended from outside ends within a
    hundredth of a second the replay goes on drawing in, so its last frame
    is not one the replay shows; the others are."""
    a, b = frames(live), frames(replay)
    if not whole:
        a = a[:-1]
    if len(a) < 2:
        raise Failure(f"the live recording has only {len(a)} frames to compare")
    if len(b) < len(a) or (whole and len(b) != len(a)):
        raise Failure(f"the live run shows {len(a)} frames, the replay {len(b)}")
    for i, ((pa, da), (pb, db)) in enumerate(zip(a, b)):
        if pa != pb or da != db:
            raise Failure(f"frame {i + 1} of {len(a)} differs: live {da} cs {pa[:8]}, "
                          f"replay {db} cs {pb[:8]}")
    return len(a)


def window_point(display, window, mx, my):
    """The window point at the middle of mode pixel (mx, my) of 320x200."""
    with xw.XDisplay(display) as d:
        w, h = d.size(window)
    return str(int((mx + 0.5) * w / 320)), str(int((my + 0.5) * h / 200))


# Each session: (program, steps). A step is (seconds after the window
# appeared, an xdotool command, or a mode pixel for the pointer).
REGIONS = [(50, 100), (150, 100), (250, 58), (250, 150), (160, 8), (50, 190)]
SESSIONS = {
    # Keys during the motion go to the ticker's flushes; the one after ends it.
    "ticker": ("ticker", [(0.8, "key x"), (1.6, "key y z"), (2.4, "key Return"),
                          (5.5, "key space")]),
    "hotspots": ("hotspots", [(0.5 + 0.4 * i, p) for i, p in enumerate(REGIONS)] +
                 [(3.2, "key Escape")]),
    "form": ("form", [(0.6, "type abc"), (1.0, "key BackSpace"), (1.3, "type d"),
                      (1.6, "key Return"), (2.0, "key Down"), (2.3, "type 12"),
                      (2.6, "key Up"), (2.9, "key F1"), (3.6, "key space"),
                      (4.0, "key Right"), (4.3, "key Escape")]),
}

# How a run is ended from outside: (program, steps before it, seconds, how,
# shell status).
ENDINGS = {
    "close": ("ticker", [(0.8, "key x")], 2.0, "close", 0),
    "sigterm": ("hotspots", SESSIONS["hotspots"][1][:3], 2.0, signal.SIGTERM, 143),
    "sigint": ("ticker", [(2.0, "key x")], 6.0, signal.SIGINT, 130),
    "display_lost": ("form", SESSIONS["form"][1][:3], 2.0, "server", 4),
}


def drive(display, window, steps, started):
    for when, what in steps:
        time.sleep(max(0.0, started + when - time.monotonic()))
        if isinstance(what, tuple):
            xw.xdotool(display, "mousemove", "--window", str(window),
                       *window_point(display, window, *what))
        else:
            xw.xdotool(display, *what.split(" ", 1) if what.startswith("type") else what.split())


def replay(args, work, program, script, gif, trace=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    env.update(KIT_VIDEO="headless", KIT_INPUT=script, KIT_RECORD=gif, KIT_RECORD_SIZE="1:1")
    if trace:
        env.update(KIT_TRACE=trace)
    r = subprocess.run([os.path.join(args.bin, "pelkit-" + program)], env=env, cwd=work,
                       capture_output=True, text=True, timeout=60)
    return r


def live(args, work, program, steps=(), ending=None, **extra):
    """Runs the program in the window, recorded; returns its status and stderr."""
    x = xw.Xvfb()
    proc = None
    try:
        env = x.env(KIT_INPUT_RECORD=os.path.join(work, "input.txt"),
                    KIT_RECORD=os.path.join(work, "live.gif"), KIT_RECORD_SIZE="1:1",
                    KIT_TRACE=os.path.join(work, "live-trace.txt"), **extra)
        proc = subprocess.Popen([os.path.join(args.bin, "pelkit-" + program)], env=env, cwd=work,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        window = xw.find_window(x.display, "pelkit-" + program)
        xw.xdotool(x.display, "windowfocus", "--sync", str(window))
        started = time.monotonic()
        drive(x.display, window, steps, started)
        if ending:
            _, _, when, how, _ = ending
            time.sleep(max(0.0, started + when - time.monotonic()))
            if how == "close":
                with xw.XDisplay(x.display) as d:
                    d.ask_to_close(window)
            elif how == "server":
                x.close()
            else:
                proc.send_signal(how)
        try:
            _, err = proc.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure(f"{program} did not end within 20 s")
        return xw.shell_status(proc.returncode), err
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        x.close()


def check_script(path):
    with open(path) as f:
        lines = f.read().splitlines()
    if not lines or not lines[0].startswith("# input script recorded from "):
        raise Failure(f"the script has no header line: {lines[:1]}")
    if not lines[-1].startswith("# ended at tick "):
        raise Failure(f"the script is not complete: it ends {lines[-1:]!r}")
    return [l for l in lines if not l.startswith("#")]


# The lines of a window's trace that only a window writes (docs/kit.md's
# trace section): the window opened, its full screen switched, and closed.
WINDOWS_OWN = re.compile(r"^[0-9.]+ # (window [0-9]+x[0-9]+ on .*|fullscreen|windowed|"
                         r"the window was closed)$")


def compare_traces(live_trace, replay_trace):
    """The window's trace against its replay's, line for line but for the
    window's own lines; the number of lines alike."""
    with open(live_trace) as f:
        a = [l for l in f.read().splitlines() if not WINDOWS_OWN.match(l)]
    with open(replay_trace) as f:
        b = f.read().splitlines()
    for i, (la, lb) in enumerate(zip(a, b)):
        if la != lb:
            raise Failure(f"line {i + 1} of the traces differs: window {la!r}, replay {lb!r}")
    if len(a) != len(b):
        raise Failure(f"the window's trace has {len(a)} lines, the replay's {len(b)}")
    if not any(" # frame " in l for l in a) or not any(" # key " in l for l in a):
        raise Failure("the traces show no frame or no keystroke")
    return len(a)


def round_trip(args, name):
    program, steps = SESSIONS.get(name, (None, None))
    ending = ENDINGS.get(name)
    if ending:
        program, steps = ending[:2]
    with tempfile.TemporaryDirectory() as work:
        status, err = live(args, work, program, steps, ending)
        want = ending[4] if ending else 0
        if status != want:
            raise Failure(f"{program} ended with {status}, expected {want}: {err!r}")
        events = check_script(os.path.join(work, "input.txt"))
        if not ending and not any(" key " in f" {e} " for e in events):
            raise Failure(f"no keystroke was recorded: {events}")
        r = replay(args, work, program, os.path.join(work, "input.txt"),
                    os.path.join(work, "replay.gif"), os.path.join(work, "replay-trace.txt"))
        if r.returncode not in (0, 3):
            raise Failure(f"the replay ended with {r.returncode}: {r.stderr!r}")
        if not ending and r.returncode != 0:
            raise Failure(f"the replay did not end as the live run did: {r.stderr!r}")
        n = compare(os.path.join(work, "live.gif"), os.path.join(work, "replay.gif"),
                    whole=not ending)
        said = ""
        if not ending:  # a run ended from outside ends part way through a tick
            lines = compare_traces(os.path.join(work, "live-trace.txt"),
                                   os.path.join(work, "replay-trace.txt"))
            said = f", {lines} trace lines alike"
        print(f"{name}: {len(events)} events, {n} frames alike{said}")


def playback(args, name):
    """hotspots plays a script that tours the regions for a long while, Ctrl
    and a button held; a key of the user's takes over, which lets both go,
    and the user's Esc ends the program."""
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "tour.txt")
        with open(script, "w") as f:
            f.write("1 hold Ctrl\n")
            for i in range(60):
                mx, my = REGIONS[i % len(REGIONS)]
                f.write(f"{4 + 3 * i} mouse {mx} {my} 1\n")
            f.write("400 key Esc\n")
        recorded = os.path.join(work, "taken.txt")
        x = xw.Xvfb()
        proc = None
        try:
            env = x.env(KIT_INPUT=script, KIT_RECORD=os.path.join(work, "live.gif"),
                        KIT_RECORD_SIZE="1:1", KIT_INPUT_RECORD=recorded)
            proc = subprocess.Popen([os.path.join(args.bin, "pelkit-hotspots")], env=env, cwd=work,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            window = xw.find_window(x.display, "pelkit-hotspots")
            xw.xdotool(x.display, "windowfocus", "--sync", str(window))
            time.sleep(2.0)
            xw.xdotool(x.display, "key", "x")  # takes control; hotspots never sees it
            time.sleep(0.5)
            xw.xdotool(x.display, "key", "Escape")
            try:
                _, err = proc.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                raise Failure("hotspots did not end on the user's Esc")
        finally:
            if proc and proc.poll() is None:
                proc.kill()
                proc.wait()
            x.close()
        if proc.returncode != 0:
            raise Failure(f"hotspots ended with {proc.returncode}: {err!r}")
        told = [l for l in err.splitlines() if "a key was pressed" in l]
        if len(told) != 1 or "the keyboard and mouse are the user's now" not in told[0]:
            raise Failure(f"stderr should say once that the user took over: {err!r}")
        held, buttons = set(), 0
        with open(recorded) as f:
            for event in (line.split()[1:] for line in f if not line.startswith("#")):
                if event[0] in ("hold", "release"):
                    (held.add if event[0] == "hold" else held.discard)(event[1])
                elif event[0] == "mouse":
                    buttons = int(event[3])
        if held or buttons:
            raise Failure(f"after the hand-over the program still has {sorted(held)} and "
                          f"buttons {buttons} held")
        r = replay(args, work, "hotspots", script, os.path.join(work, "replay.gif"))
        if r.returncode != 0:
            raise Failure(f"the headless run ended with {r.returncode}: {r.stderr!r}")
        n = compare(os.path.join(work, "live.gif"), os.path.join(work, "replay.gif"), whole=False)
        print(f"{name}: {n} frames played as headless, then the user's")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the programs")
    p.add_argument("case", choices=sorted([*SESSIONS, *ENDINGS, "playback"]))
    args = p.parse_args()
    try:
        xw.need_xdotool()
        if not shutil.which("convert"):
            raise xw.Missing("ImageMagick is not installed (Debian package imagemagick)")
        (playback if args.case == "playback" else round_trip)(args, args.case)
    except xw.Missing as e:
        print(f"SKIP: {e}")
        return SKIP
    except Failure as e:
        print(f"FAIL {args.case}: {e}")
        return 1
    print(f"PASS {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
