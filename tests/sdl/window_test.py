#!/usr/bin/env python3
"""The window back-end end to end: the real ticker in a real window on a
private Xvfb server, looked at and driven from outside as a user would.

  window_test.py --bin DIR [--out DIR] CASE

CASE is one of picture, keys, fullscreen, storm, size, close, signals, display_lost, idle,
no_display, clicks (paint, which --paint names) and sound (the tune, which --tune names).

Exits 0 when the case passes, 1 when it fails, 77 (skipped) when Xvfb or
xdotool is missing. Images of a failed comparison are left in --out.
"""

import argparse
import concurrent.futures
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import e2e_window_x11 as xw  # noqa: E402
import gif_file  # noqa: E402

SKIP = 77
TICK = 65536 / 1193182  # seconds in a BIOS clock tick
NO_MODE = "Required video mode not available on this system.\n"


class Failure(Exception):
    pass


def check(ok, message):
    if not ok:
        raise Failure(message)


def no_core_files():
    """In the child: SIGQUIT's default action leaves no core file behind."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def start_ticker(args, x, cwd=None, **env):
    return subprocess.Popen([os.path.join(args.bin, "pelkit-ticker")], env=x.env(**env), cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            preexec_fn=no_core_files)


def finish(proc, timeout=10):
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        raise Failure(f"the ticker did not end within {timeout} s; stderr: {err!r}")
    return proc.returncode, out, err


def scroll_end_tick(trace_path):
    """The tick at which the scroll was over: the first fg_setpage(0) after
    the scroll switched to the strip sheet on page 1."""
    seen_sheet = False
    with open(trace_path) as f:
        for line in f:
            m = re.match(r"([0-9.]+) fg_setpage\(([01])\)", line)
            if not m:
                continue
            if m.group(2) == "1":
                seen_sheet = True
            elif seen_sheet:
                return float(m.group(1))
    raise Failure(f"the trace {trace_path} shows no end of the scroll")


def headless_shot(program, workdir, events):
    """The visual page as a headless run of program shows it, on a script of
    events in which {shot} names the shot's file."""
    shot = os.path.join(workdir, "headless.png")
    script = os.path.join(workdir, "input.txt")
    with open(script, "w") as f:
        f.write(events.format(shot=shot))
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    env.update(KIT_VIDEO="headless", KIT_INPUT=script)
    r = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, f"the headless {os.path.basename(program)} ended with "
          f"{r.returncode}: {r.stderr}")
    return xw.read_png(shot)


def headless_final_frame(args, workdir):
    """The visual page after the text has passed, from the headless back-end."""
    return headless_shot(os.path.join(args.bin, "pelkit-ticker"), workdir,
                         "100 shot {shot}\n101 key Space\n")


# hotspots with the pointer over YELLOW.
YELLOW_EVENTS = "0 mouse 250 160\n1 shot {shot}\n2 key Esc\n"


def compare(actual, expected, out, name):
    diff = xw.first_difference(actual, expected)
    if diff is None:
        return None
    os.makedirs(out, exist_ok=True)
    a, e = os.path.join(out, f"{name}-actual.png"), os.path.join(out, f"{name}-expected.png")
    xw.write_png(a, actual)
    if diff[0] != "size":
        xw.write_png(e, expected)
    if diff[0] == "size":
        return f"{name}: the window is {diff[1]}, expected {diff[2]}; saved {a}"
    x, y, got, want = diff
    return (f"{name}: pixel ({x}, {y}) is {got}, expected {want}; saved {a} and {e}")


def settle(display, window, expected, out, name, timeout=5.0):
    """Reads the window until it shows `expected`; a failure names the first
    pixel that still differs at the end."""
    end = time.monotonic() + timeout
    while True:
        problem = compare(display.image(window), expected, out, name)
        if problem is None or time.monotonic() > end:
            return problem
        time.sleep(0.05)


# The two ways the window presents: its own framebuffer (the default on X11)
# and SDL's renderer (elsewhere, or when SDL is asked to accelerate). Under
# Xvfb the renderer is Mesa's software OpenGL, whose driver leaves blocks
# behind when it is unloaded; in a sanitized build the leak check is the
# framebuffer run's.
RENDERER = {"SDL_FRAMEBUFFER_ACCELERATION": "1",
            "ASAN_OPTIONS": ":".join(filter(None, [
                os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))}
PRESENTERS = (("surface", {}), ("renderer", RENDERER))
# Each presenter also at KIT_SCALE=exact: nearest-neighbour rows, as before sharp.
SCALED = PRESENTERS + (("surface-exact", {"KIT_SCALE": "exact"}),
                       ("renderer-exact", dict(RENDERER, KIT_SCALE="exact")))


def case_picture(args):
    """The window shows the headless back-end's frame, scaled to a 4:3
    picture of whole-number scale (sharp's, or exact's), also after the
    window is resized, and a key then ends the program with status 0; both
    ways of presenting."""
    xw.need_xdotool()
    problems = []
    with tempfile.TemporaryDirectory() as work, xw.Xvfb(1280, 1024) as x:
        frame = headless_final_frame(args, work)
        for name, env in SCALED:
            scaling = env.get("KIT_SCALE", "sharp")
            trace = os.path.join(work, f"trace-{name}.txt")
            started = time.monotonic()
            proc = start_ticker(args, x, KIT_TRACE=trace, **env)
            try:
                window = xw.find_window(x.display, "pelkit-ticker")
                # The scroll is over about 75 ticks (4.1 s) after the kit starts.
                time.sleep(max(0.0, started + 6.5 - time.monotonic()))
                with xw.XDisplay(x.display) as d:
                    shot = d.image(window)
                    shot_at = time.monotonic() - started
                    problems.append(compare(
                        shot, xw.as_window_shows(frame, shot.width, shot.height, scaling),
                        args.out, f"{name}-window"))
                    # Resized to 1100x700 the picture drops to 2x (640x480),
                    # centred between black bars.
                    xw.xdotool(x.display, "windowsize", str(window), "1100", "700")
                    problems.append(settle(d, window, xw.as_window_shows(frame, 1100, 700, scaling),
                                           args.out, f"{name}-resized"))
                xw.xdotool(x.display, "windowfocus", "--sync", str(window))
                xw.xdotool(x.display, "key", "space")
                status, out, err = finish(proc)
            finally:
                if proc.poll() is None:
                    proc.kill()
            check(status == 0, f"{name}: a key should end the ticker with 0, it gave {status}: "
                               f"{err}")
            end = scroll_end_tick(trace)
            # The kit's clock starts after the process did, so this bound is safe.
            check(end * TICK < shot_at,
                  f"{name}: the screenshot ({shot_at:.2f} s) came before the scroll ended "
                  f"(tick {end:.3f} = {end * TICK:.2f} s)")
    problems = [p for p in problems if p]
    check(not problems, "; ".join(problems))


def case_keys(args):
    """Once the text has passed the ticker ends on any keystroke; the
    window's own keys are none: Alt+Enter (full screen), Ctrl+Alt+S (a
    screenshot), Ctrl+Alt+R (a recording, started and stopped), and the
    modifiers alone. Screenshots and recordings land in the current folder,
    each under a name not yet taken, and standard error says what was
    written."""
    xw.need_xdotool()
    with tempfile.TemporaryDirectory() as work, xw.Xvfb() as x:
        frame = headless_final_frame(args, work)
        run_dir = os.path.join(work, "run")
        os.mkdir(run_dir)
        trace = os.path.join(work, "trace.txt")
        started = time.monotonic()
        proc = start_ticker(args, x, cwd=run_dir, KIT_TRACE=trace)
        try:
            window = xw.find_window(x.display, "pelkit-ticker")
            xw.xdotool(x.display, "windowfocus", "--sync", str(window))
            time.sleep(max(0.0, started + 6.5 - time.monotonic()))
            for keys in (["alt+Return"], ["shift"], ["ctrl"], ["alt"], ["Caps_Lock"],
                         ["alt+Return"], ["ctrl+alt+s"], ["ctrl+alt+r"], ["ctrl+alt+s"],
                         ["ctrl+alt+r"]):
                xw.xdotool(x.display, "key", *keys)
                time.sleep(0.3)
                check(proc.poll() is None, f"{'+'.join(keys)} ended the ticker")
            xw.xdotool(x.display, "key", "a")
            status, out, err = finish(proc)
        finally:
            if proc.poll() is None:
                proc.kill()
        check(status == 0, f"a key should end the ticker with 0, it gave {status}: {err}")
        with open(trace) as f:
            switches = re.findall(r"# (fullscreen|windowed)$", f.read(), re.M)
        check(switches == ["fullscreen", "windowed"],
              f"Alt+Enter twice should switch to fullscreen and back, the trace shows {switches}")
        files = sorted(os.listdir(run_dir))
        check(files == ["pelkit-ticker-001.gif", "pelkit-ticker-001.png", "pelkit-ticker-002.png"],
              f"the keys should have written two screenshots and a recording, not {files}")
        for said in ("screenshot written to pelkit-ticker-001.png",
                     "recording to pelkit-ticker-001.gif",
                     "screenshot written to pelkit-ticker-002.png",
                     "recording written to pelkit-ticker-001.gif"):
            check(f"pelkit-ticker: {said}" in err, f"stderr should say '{said}': {err!r}")
        # The screenshot is the 4:3 picture at 640x480, as a window of that size shows it.
        problem = compare(xw.read_png(os.path.join(run_dir, "pelkit-ticker-001.png")),
                          xw.as_window_shows(frame, 640, 480), args.out, "screenshot")
        check(problem is None, problem)
        recording = gif_file.read(os.path.join(run_dir, "pelkit-ticker-001.gif"))
        check(recording.complete and recording.delays and 0.3 <= recording.seconds <= 3,
              f"the recording should be whole and last about 0.6 s: {recording.problem}, "
              f"{len(recording.delays)} frames, {recording.seconds} s")


def case_fullscreen(args):
    """Alt+Enter, with a window manager (the window takes the whole screen
    and comes back) and where none acts on it (a bare X server: the window
    keeps its size): the picture and the pointer always follow the size the
    window really has, in full screen and back. hotspots names YELLOW with
    the pointer over it, every pixel as a headless run shows it (but the
    pointer's own)."""
    xw.need_xdotool()
    problems = []
    program = os.path.join(args.bin, "pelkit-hotspots")
    with tempfile.TemporaryDirectory() as work:
        frame = headless_shot(program, work, YELLOW_EVENTS)
        for managed in (False, True):
            with xw.Xvfb(1280, 1024) as x:
                manager = xw.WindowManager(x.display) if managed else None
                try:
                    problems += fullscreen_twice(args, x, program, frame, managed)
                finally:
                    if manager:
                        manager.close()
    check(not problems, "; ".join(problems))


def fullscreen_twice(args, x, program, frame, managed):
    problems = []
    how = "with a window manager" if managed else "without a window manager"
    proc = subprocess.Popen([program], env=x.env(), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    try:
        window = xw.find_window(x.display, "pelkit-hotspots")
        xw.xdotool(x.display, "windowfocus", "--sync", str(window))
        with xw.XDisplay(x.display) as d:
            before = d.size(window)
            for name, size in (("fullscreen", (1280, 1024) if managed else before),
                               ("windowed", before)):
                xw.xdotool(x.display, "mousemove", "--window", str(window), "1", "1")
                xw.xdotool(x.display, "key", "alt+Return")
                end = time.monotonic() + 3
                while d.size(window) != size and time.monotonic() < end:
                    time.sleep(0.05)
                time.sleep(0.2)
                w, h = d.size(window)
                if (w, h) != size:
                    problems.append(f"{how}, {name}: the window is {w}x{h}, expected "
                                    f"{size[0]}x{size[1]}")
                expected = xw.as_window_shows(frame, w, h)
                px, py = xw.window_point(frame, w, h, 250, 160)
                xw.xdotool(x.display, "mousemove", "--window", str(window), str(px), str(py))
                # The pointer's art lies right of and below its hot spot.
                keep = xw.window_rect(frame, w, h, 249, 159, 270, 185)
                end = time.monotonic() + 5
                while True:
                    tag = f"fullscreen-{'managed' if managed else 'bare'}-{name}"
                    problem = compare(xw.masked(d.image(window), expected, keep), expected,
                                      args.out, tag)
                    if problem is None or time.monotonic() > end:
                        break
                    time.sleep(0.1)
                if problem:
                    problems.append(f"{how}: {problem}")
        xw.xdotool(x.display, "key", "Escape")
        status, _, err = finish(proc)
    finally:
        if proc.poll() is None:
            proc.kill()
    if status != 0:
        problems.append(f"{how}: Esc should end hotspots with 0, it gave {status}: {err}")
    return problems


def case_storm(args):
    """A storm of pointer motions, 87,000 a second by default (each
    leaving the window and entering it again) keeps hotspots on time, and
    once it is over the strip names the region under the pointer: the last
    position wins, with no motion left behind."""
    xw.need_xdotool()
    program = os.path.join(args.bin, "pelkit-hotspots")
    with tempfile.TemporaryDirectory() as work, xw.Xvfb() as x:
        frame = headless_shot(program, work, YELLOW_EVENTS)
        trace = os.path.join(work, "trace.txt")
        proc = subprocess.Popen([program], env=x.env(KIT_TRACE=trace), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            window = xw.find_window(x.display, "pelkit-hotspots")
            time.sleep(0.5)
            with xw.XDisplay(x.display) as d:
                w, h = d.size(window)
                ox, oy = d.origin(window)
                blue, yellow = (xw.window_point(frame, w, h, 150, 120),
                                xw.window_point(frame, w, h, 250, 160))
                path = [(ox - 5, oy + 100), (ox + blue[0], oy + blue[1]),
                        (ox + w + 5, oy + 50), (ox + yellow[0], oy + yellow[1])]
                sent = d.move_pointer_storm(path, 3.0, rate=args.storm_rate)
                expected = xw.as_window_shows(frame, w, h)
                keep = xw.window_rect(frame, w, h, 249, 159, 270, 185)
                end = time.monotonic() + 5
                while True:
                    problem = compare(xw.masked(d.image(window), expected, keep), expected,
                                      args.out, "storm")
                    if problem is None or time.monotonic() > end:
                        break
                    time.sleep(0.1)
            xw.xdotool(x.display, "windowfocus", "--sync", str(window))
            xw.xdotool(x.display, "key", "Escape")
            status, _, err = finish(proc)
        finally:
            if proc.poll() is None:
                proc.kill()
        check(problem is None, f"after {sent} motions: {problem}")
        check(status == 0, f"Esc should end hotspots with 0, it gave {status}: {err}")
        with open(trace) as f:
            passes = [float(t) for t in re.findall(r"^([0-9.]+) fg_waitfor\(3\)", f.read(), re.M)]
        longest = max(b - a for a, b in zip(passes, passes[1:]))
        print(f"{sent} motions in 3 s; the longest pass took {longest:.2f} ticks (3 nominal)")
        # Generous: a pass of 3 ticks may take several times that on a busy
        # machine or in a sanitized build (which reads X events several times
        # slower), but not the whole storm (55 ticks), as when every motion
        # was handled.
        check(longest < 40, f"a pass of hotspots took {longest:.1f} ticks during the storm")


def case_size(args):
    """The window opens at the largest whole multiple of 320x240 that fits
    80% of the desktop."""
    xw.need_xdotool()
    cases = [((800, 600), (640, 480)), ((1280, 1024), (960, 720)),
             ((2560, 1440), (1280, 960)), ((400, 300), (320, 240))]
    problems = []
    for screen, want in cases:
        with xw.Xvfb(*screen) as x:
            proc = start_ticker(args, x)
            try:
                window = xw.find_window(x.display, "pelkit-ticker")
                with xw.XDisplay(x.display) as d:
                    got = d.size(window)
                    d.ask_to_close(window)
                finish(proc)
            finally:
                if proc.poll() is None:
                    proc.kill()
            if got != want:
                problems.append(f"on a {screen[0]}x{screen[1]} screen the window is "
                                f"{got[0]}x{got[1]}, expected {want[0]}x{want[1]}")
    check(not problems, "; ".join(problems))


def case_close(args):
    """Closing the window (what a window manager's close button sends) ends
    the program with 0 and takes the window away, mid-scroll or waiting."""
    xw.need_xdotool()
    for when in (1.0, 6.0):  # during the scroll; while it waits for its key
        with xw.Xvfb() as x:
            started = time.monotonic()
            proc = start_ticker(args, x)
            try:
                window = xw.find_window(x.display, "pelkit-ticker")
                time.sleep(max(0.0, started + when - time.monotonic()))
                with xw.XDisplay(x.display) as d:
                    d.ask_to_close(window)
                status, out, err = finish(proc, timeout=5)
            finally:
                if proc.poll() is None:
                    proc.kill()
            check(status == 0, f"closing at {when} s gave status {status}: {err}")
            check(out == "", f"closing printed {out!r}")
            check(not xw.windows_named(x.display, "pelkit-ticker"), "a ticker window is left")


TRACE_LINE = re.compile(r"[0-9]+\.[0-9]{3} (fg_\w+\(.*|# .+)$")


def trace_ending(path):
    """The trace's last line without its tick, after checking that every
    line is whole; '' for a trace with no line."""
    with open(path) as f:
        text = f.read()
    if not text:
        return ""
    check(text.endswith("\n"), f"the trace {path} ends mid-line: {text[-80:]!r}")
    lines = text.splitlines()
    bad = [line for line in lines if not TRACE_LINE.match(line)]
    check(not bad, f"the trace {path} has a cut line: {bad[:1]!r}")
    return lines[-1].split(" ", 1)[1]


def case_signals(args):
    """Ctrl+C, SIGTERM, SIGHUP and SIGQUIT end the program at once with the
    shell's usual statuses, mid-scroll or while it waits for its key, window
    and all, and the trace ends with a whole line naming the signal."""
    xw.need_xdotool()
    cases = [(signal.SIGINT, 1.0, 130), (signal.SIGTERM, 1.0, 143), (signal.SIGHUP, 1.0, 129),
             (signal.SIGINT, 6.0, 130), (signal.SIGTERM, 6.0, 143), (signal.SIGHUP, 6.0, 129),
             (signal.SIGQUIT, 6.0, 131)]
    with tempfile.TemporaryDirectory() as work:
        problems = side_by_side(cases, lambda case: signal_case(args, work, *case))
    check(not problems, "; ".join(problems))


def side_by_side(cases, run, jobs=4):
    """Runs the cases, each on its own X server, a few at a time; the
    problems they found, in the cases' order."""
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        found = list(pool.map(run, cases))
    return [p for problems in found for p in problems]


def signal_case(args, work, sig, when, want):
    problems = []
    trace = os.path.join(work, f"trace-{sig.name}-{when}.txt")
    with xw.Xvfb() as x:
        started = time.monotonic()
        proc = start_ticker(args, x, KIT_TRACE=trace)
        try:
            xw.find_window(x.display, "pelkit-ticker")
            time.sleep(max(0.0, started + when - time.monotonic()))
            proc.send_signal(sig)
            status, _, err = finish(proc, timeout=5)
        finally:
            if proc.poll() is None:
                proc.kill()
        got = xw.shell_status(status)
        if got != want:
            problems.append(f"{sig.name} at {when} s gave {got}, expected {want}: {err}")
        if xw.windows_named(x.display, "pelkit-ticker"):
            problems.append(f"{sig.name} at {when} s left a window")
        ending = trace_ending(trace)
        if ending != f"# ended by {sig.name}":
            problems.append(f"{sig.name} at {when} s: the trace ends {ending!r}")
    return problems


def case_display_lost(args):
    """The display going away (its server killed, or the window's client
    killed from the server) ends the program within the grace with the
    kit's status 4 and one line of the kit's on stderr, never spinning."""
    xw.need_xdotool()
    cases = [("ticker", 1.0, "server"), ("ticker", 6.0, "server"), ("ticker", 6.0, "client"),
             ("hotspots", 1.5, "server"), ("hotspots", 1.5, "client"), ("form", 1.5, "server")]
    with tempfile.TemporaryDirectory() as work:
        problems = side_by_side(cases, lambda case: display_lost_case(args, work, *case))
    check(not problems, "; ".join(problems))


def display_lost_case(args, work, program, when, how):
    problems = []
    name = f"{program} at {when} s, {how} killed"
    trace = os.path.join(work, f"trace-{program}-{when}-{how}.txt")
    x = xw.Xvfb()
    proc = None
    try:
        started = time.monotonic()
        proc = subprocess.Popen([os.path.join(args.bin, "pelkit-" + program)],
                                env=x.env(KIT_TRACE=trace),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        window = xw.find_window(x.display, "pelkit-" + program)
        time.sleep(max(0.0, started + when - time.monotonic()))
        if how == "server":
            x.proc.kill()
        else:
            xw.xdotool(x.display, "windowkill", str(window))
        status, out, err = finish(proc, timeout=5)
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        x.close()
    lines = err.splitlines()
    if status != 4:
        problems.append(f"{name}: status {status}, expected 4: {err!r}")
    elif len(lines) != 1 or not lines[0].startswith("kit: the display was lost"):
        problems.append(f"{name}: stderr should be the kit's one line: {err!r}")
    ending = trace_ending(trace)
    if not ending.startswith("# the display was lost"):
        problems.append(f"{name}: the trace ends {ending!r}")
    return problems


def wakeups(pid):
    """How often the process's threads have gone to sleep and been woken, or
    been switched out: their context switches so far."""
    n = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        n += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return n


def case_idle(args):
    """While a program waits, nothing but its own deadlines wakes it: no
    wake-up in a key wait, one a pass in hotspots' loop (a pass every 3
    ticks). Counted as context switches over an idle stretch."""
    xw.need_xdotool()
    span = 3.0
    passes = span / (3 * TICK)
    # program, when the idle stretch starts, what may wake it
    cases = [("ticker", 6.5, 0), ("form", 1.5, 0), ("hotspots", 1.5, passes)]
    problems, figures = [], []
    for program, when, own in cases:
        with xw.Xvfb() as x:
            started = time.monotonic()
            proc = subprocess.Popen([os.path.join(args.bin, "pelkit-" + program)], env=x.env(),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            try:
                xw.find_window(x.display, "pelkit-" + program)
                time.sleep(max(0.0, started + when - time.monotonic()))
                t0 = time.monotonic()
                before, cpu_before = wakeups(proc.pid), xw.cpu_seconds(proc.pid)
                time.sleep(span)
                after, cpu_after, t1 = wakeups(proc.pid), xw.cpu_seconds(proc.pid), time.monotonic()
                check(proc.poll() is None, f"{program} ended while idle")
            finally:
                proc.kill()
                proc.wait()
        woke = after - before
        figures.append(f"{program} {woke} wake-ups in {span:.0f} s, CPU over wall "
                       f"{100 * (cpu_after - cpu_before) / (t1 - t0):.4f} %")
        # Generous: the program's own deadlines twice over, and a few for
        # whatever the machine does to a sleeping process.
        if woke > 2 * own + 5:
            problems.append(f"{program} woke {woke} times in {span} s of waiting "
                            f"(its own deadlines: {own:.0f})")
    print("; ".join(figures))
    check(not problems, "; ".join(problems))


# Where paint's clicks go, in the 640 by 480 mode: on its canvas, apart.
CLICKS = ((100, 100), (200, 150), (300, 200), (400, 250), (500, 300), (150, 350))


def case_clicks(args):
    """Paint draws a point for each xdotool click on its canvas, although
    each click's press and release come well within one of its passes
    (a tick apart) and it never sees a button held; also while the run
    records its input, and the recorded script then holds each click and
    replays it headless to the same points."""
    xw.need_xdotool()
    with tempfile.TemporaryDirectory() as work, xw.Xvfb(1280, 1024) as x:
        # The size of paint's screen, for the window's scale.
        frame = headless_shot(args.paint, work, "1 shot {shot}\n2 key Esc\n")
        check(frame.width == 640, f"paint should take the 640 by 480 mode, not {frame.width}")
        recorded = os.path.join(work, "recorded.txt")
        # Paint is built away from the window module, which it finds through its
        # run-time path; in a sanitized build the sanitizer's runtime makes the
        # loader's call and that path is not looked at, so the library path
        # names the module's folder.
        module = {"LD_LIBRARY_PATH": args.bin}
        for name, env in (("plain", module),
                          ("recording", dict(module, KIT_INPUT_RECORD=recorded))):
            proc = subprocess.Popen([args.paint], env=x.env(**env), stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            try:
                window = xw.find_window(x.display, "paint")
                with xw.XDisplay(x.display) as d:
                    w, h = d.size(window)
                    at = {p: xw.window_point(frame, w, h, *p) for p in CLICKS}
                    away = xw.window_point(frame, w, h, 600, 4)  # over the status strip
                    # The canvas is up once its first point shows white.
                    end = time.monotonic() + 10
                    while d.pixel(window, *at[CLICKS[0]]) != b"\xff\xff\xff":
                        check(time.monotonic() < end, f"{name}: paint's canvas never showed")
                        time.sleep(0.05)
                    for p in CLICKS:
                        xw.xdotool(x.display, "mousemove", "--window", str(window), "--sync",
                                   *map(str, at[p]), "click", "1")
                        time.sleep(0.15)
                    # The pointer away, so that it covers none of the points.
                    xw.xdotool(x.display, "mousemove", "--window", str(window), "--sync",
                               *map(str, away))
                    end = time.monotonic() + 5
                    while True:
                        missed = [p for p in CLICKS if d.pixel(window, *at[p]) != b"\0\0\0"]
                        if not missed or time.monotonic() > end:
                            break
                        time.sleep(0.05)
                    check(not missed, f"{name}: paint drew no point for the clicks at {missed}")
                xw.xdotool(x.display, "windowfocus", "--sync", str(window))
                xw.xdotool(x.display, "key", "Escape")
                status, out, err = finish(proc)
            finally:
                if proc.poll() is None:
                    proc.kill()
            check(status == 0, f"{name}: Esc should end paint with 0, it gave {status}: {err}")
        # Each click is a press and a release within one tick in the script.
        with open(recorded) as f:
            lines = [l.split() for l in f if re.match(r"[0-9.]+ mouse ", l)]
        ticks = [float(l[0]) for l in lines]
        # The buttons are up before the first line; a press may share the
        # line of the motion it came with.
        presses = [i for i in range(len(lines))
                   if lines[i][4] == "1" and (i == 0 or lines[i - 1][4] == "0")]
        check(len(presses) == len(CLICKS),
              f"the recording should hold {len(CLICKS)} presses, not {len(presses)}")
        for i in presses:
            check(i + 1 < len(lines) and lines[i + 1][4] == "0" and ticks[i + 1] - ticks[i] < 1,
                  f"a press at tick {ticks[i]} should be let go within the tick in the recording")
        with open(recorded) as f:
            script = re.sub(r"^([0-9.]+) key Esc$", r"\1 shot {shot}\n\1 key Esc", f.read(),
                            flags=re.M)
        replayed = headless_shot(args.paint, work, script)
        missed = [p for p in CLICKS if replayed.at(*p) != (0, 0, 0)]
        check(not missed, f"the recording replayed draws no point for the clicks at {missed}")


def case_no_display(args):
    """With no display at all the program says so on stdout, exits 1, and the
    kit gives SDL's reason on stderr; SDL_VIDEODRIVER set but empty is the
    same as unset (SDL would otherwise draw nowhere and wait for ever)."""
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")
            and not k.startswith("KIT_")}
    problems = []
    for name, extra in (("unset", {}), ("SDL_VIDEODRIVER empty", {"SDL_VIDEODRIVER": ""})):
        try:
            r = subprocess.run([os.path.join(args.bin, "pelkit-ticker")], env=dict(base, **extra),
                               capture_output=True, text=True, timeout=10)
        except subprocess.TimeoutExpired:
            problems.append(f"{name}: the ticker ran on with nothing to show it")
            continue
        lines = r.stderr.splitlines()
        if r.stdout != NO_MODE or r.returncode != 1:
            problems.append(f"{name}: status {r.returncode}, stdout {r.stdout!r}")
        elif not (len(lines) == 1 and "DISPLAY" in lines[0] and "KIT_VIDEO=headless" in lines[0]):
            problems.append(f"{name}: stderr should be one line with the reason and the way to "
                            f"run headless: {r.stderr!r}")
    check(not problems, "; ".join(problems))


def runs_of(samples):
    """The runs of equal samples: [value, length] each."""
    runs = []
    for v in samples:
        if runs and runs[-1][0] == v:
            runs[-1][1] += 1
        else:
            runs.append([v, 1])
    return runs


def case_sound(args):
    """The tune in a window: where no audio device opens, one line says so
    and it plays on silent to its end; through SDL's disk driver the sound
    is the square wave of the timer's count, and the beep lasts its whole
    periods, 3 ticks; a program that sounds nothing opens no device; and
    a run ended by a signal leaves a whole KIT_SOUND_RECORD file."""
    module = {"LD_LIBRARY_PATH": args.bin}
    with tempfile.TemporaryDirectory() as work, xw.Xvfb(640, 480) as x:
        r = subprocess.run([args.tune], env=x.env(SDL_AUDIODRIVER="no-such-driver", **module),
                           capture_output=True, text=True, timeout=30)
        lines = r.stderr.splitlines()
        check(r.returncode == 0, f"without audio the tune ended with {r.returncode}: {r.stderr}")
        check(len(lines) == 1 and lines[0].startswith("kit: no sound"),
              f"without audio stderr should be one line of note: {r.stderr!r}")

        raw = os.path.join(work, "sound.raw")
        disk = dict(module, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
        r = subprocess.run([args.tune], env=x.env(**disk), capture_output=True, text=True,
                           timeout=30)
        check(r.returncode == 0, f"the tune ended with {r.returncode}: {r.stderr}")
        with open(raw, "rb") as f:
            data = f.read()
        samples = [int.from_bytes(data[i:i + 2], "little", signed=True)
                   for i in range(0, len(data) - 1, 2)]
        check(set(samples) <= {0, 8192, -8192}, "the sound holds more than a square wave's levels")
        runs = runs_of(samples)
        sounding = [i for i, (v, _) in enumerate(runs) if v]
        check(len(sounding) > 100, f"the tune sounded {len(sounding)} half periods")
        # The first note, E at count 3616: halves of 1808 clocks, 66.8 samples.
        first = {n for _, n in runs[sounding[0]:sounding[0] + 20]}
        check(first <= {66, 67}, f"the first note's halves are {sorted(first)} samples")
        # The beep, after the rest: count 1024, halves of 18.9 samples, and
        # 196608 clocks long, 7266.6 samples, ending on a low half.
        beep = runs[sounding[-1]::-1]
        beep = beep[:next(i for i, (v, _) in enumerate(beep) if v == 0)]
        length = sum(n for _, n in beep)
        check(length in (7266, 7267), f"the beep lasts {length} samples, not 3 ticks' 7266.6")
        check({n for _, n in beep[1:-1]} <= {18, 19} and beep[0][0] == -8192,
              "the beep is not whole periods of count 1024")

        # A program that sounds nothing: no device, so no file.
        silent = os.path.join(work, "silent.raw")
        proc = start_ticker(args, x, **dict(disk, SDL_DISKAUDIOFILE=silent))
        try:
            xw.find_window(x.display, "pelkit-ticker")
            time.sleep(0.5)
        finally:
            proc.send_signal(signal.SIGTERM)
            finish(proc)
        check(not os.path.exists(silent),
              "the ticker, which sounds nothing, opened an audio device")

        # Ended by a signal halfway: the WAV is whole up to the end.
        wav = os.path.join(work, "tune.wav")
        proc = subprocess.Popen([args.tune], env=x.env(KIT_SOUND_RECORD=wav, **disk),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        xw.find_window(x.display, "tune")
        time.sleep(1.5)
        proc.send_signal(signal.SIGTERM)
        status, _, err = finish(proc)
        check(status == -signal.SIGTERM, f"SIGTERM ended the tune with {status}: {err}")
        with open(wav, "rb") as f:
            data = f.read()
        size = int.from_bytes(data[40:44], "little")
        check(data[:4] == b"RIFF" and size == len(data) - 44 and size > 44100,
              f"the WAV of a run ended by a signal is not whole: {len(data)} bytes, data {size}")


CASES = {"picture": case_picture, "keys": case_keys, "fullscreen": case_fullscreen,
         "storm": case_storm, "size": case_size, "close": case_close,
         "signals": case_signals, "display_lost": case_display_lost, "idle": case_idle,
         "no_display": case_no_display, "clicks": case_clicks, "sound": case_sound}


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the ticker")
    p.add_argument("--paint", help="the paint example, for the clicks case")
    p.add_argument("--tune", help="the tune example, for the sound case")
    p.add_argument("--out", default=os.path.join(os.getcwd(), "e2e_window"),
                   help="where images of a failed comparison go")
    p.add_argument("--storm-rate", type=int,
                   default=int(os.environ.get("E2E_STORM_RATE", "87000")),
                   help="pointer motions a second in the storm case")
    p.add_argument("case", choices=sorted(CASES))
    args = p.parse_args()
    try:
        CASES[args.case](args)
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
