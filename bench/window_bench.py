#!/usr/bin/env python3
"""How the window back-end keeps time and how little it costs, measured on
the real ticker in a window on a private Xvfb server.

  window_bench.py --bin DIR [--runs N] [--renderer]

--renderer presents through SDL's renderer (what the window uses off X11)
instead of the window's own framebuffer; under Xvfb that is Mesa's software
OpenGL.

For each run it prints, all measured within that run:
  scroll        the scroll's wall time over its nominal 64 ticks (384 pauses)
  cpu/scroll    CPU seconds over wall seconds while the text moves
  cpu/wait      CPU seconds over wall seconds while the program waits for its key
  frames        frames presented during the scroll over the 384 changes it made
  first frame   from the process's start to its first picture on the screen
                (the mode set's cleared page)
  first drawing the same to its backdrop, which the ticker draws after it
                waits for the clock's next tick (fg_measure)
  peak RSS      the ticker's resident set at its largest
and, with --hotspots, for hotspots in its window:
  cpu/idle      CPU over wall with the pointer still in the window
  pass cost     hotspots' CPU for one of its 3-tick passes while idle
  cpu/moving    CPU over wall with the pointer moving about 350 times a second
CPU comes from the threads' nanosecond counters (/proc/PID/task/*/schedstat),
with the wake-ups a second beside it. Beside the scroll and the idle passes a
process that only sleeps as often (bench_sleeper) is measured over the same
span: what a wake-up alone costs on this machine, the floor of those figures.
It asserts nothing; a missing Xvfb or xdotool makes it say so and stop.
"""

import argparse
import os
import re
import ctypes
import math
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import e2e_window_x11 as xw  # noqa: E402

TICK = 65536 / 1193182
PAUSES, PAUSE_UNITS, UNITS_PER_TICK = 384, 32768 // 6, 32768
NOMINAL_TICKS = PAUSES * PAUSE_UNITS / UNITS_PER_TICK
BACKDROP = bytes((0, 0, 170))  # colour 1 of the 16-colour palette
MOVES_PER_SECOND = 350
PAUSE_NS = round(PAUSE_UNITS / UNITS_PER_TICK * TICK * 1e9)  # one of the scroll's pauses
PASS_NS = round(3 * TICK * 1e9)  # one of hotspots' passes, fg_waitfor(3)


class Sleeper:
    """bench_sleeper waking every period_ns for `seconds`, sampled like the
    programs: (CPU seconds, times scheduled)."""

    def __init__(self, bin_dir, period_ns, seconds):
        self.proc = subprocess.Popen([os.path.join(bin_dir, os.pardir, "bench", "bench_sleeper"), str(period_ns),
                                      str(seconds)])

    def sample(self):
        return xw.schedstat(self.proc.pid)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def peak_rss(pid):
    """A running process's resident set at its largest so far, in bytes."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return 0


def read_trace(path):
    """Ticks of what the bench needs from the kit's trace."""
    t = {"stalls": [], "frames": []}
    sheet = False
    with open(path) as f:
        for line in f:
            m = re.match(r"([0-9.]+) (.*)", line)
            if not m:
                continue
            tick, what = float(m.group(1)), m.group(2)
            if what.startswith("fg_stall("):
                t["stalls"].append(tick)
            elif what.startswith("# frame "):
                t["frames"].append(tick)
            elif what.startswith("fg_setpage(1)"):
                sheet = True
            elif what.startswith("fg_setpage(0)") and sheet and "end" not in t:
                t["end"] = tick
    return t


def ticker_clock(x, d, proc, started, lit=None):
    """Waits for the ticker's blue backdrop at the screen's centre (its
    window opens centred) and gives the window the focus. Returns when the
    backdrop showed, when the point `lit` first turned black (the mode set's
    cleared page; None without it), and at_tick(t), which sleeps until the
    kit's clock reaches tick t and samples proc: (wall time, CPU seconds,
    times scheduled)."""
    first_picture = first_page = None
    while time.monotonic() - started < 10:
        if first_page is None and lit and d.pixel(d.root, *lit) == bytes(3):
            first_page = time.monotonic()
        if d.pixel(d.root, 640, 512) == BACKDROP:
            first_picture = time.monotonic()
            break
        time.sleep(0.0005)
    if first_picture is None:
        raise RuntimeError("the ticker's picture never appeared")
    window = xw.find_window(x.display, "pelkit-ticker")
    xw.xdotool(x.display, "windowfocus", "--sync", str(window))
    # The kit's clock on the wall clock: the backdrop is drawn on the tick
    # after fg_measure's, tick 2, and shows at once. (The trace would say it
    # exactly, but reaches its file only at the end.)
    zero = first_picture - 2 * TICK

    def at_tick(tick):
        time.sleep(max(0.0, zero + tick * TICK - time.monotonic()))
        return (time.monotonic(), *xw.schedstat(proc.pid))

    return first_picture, first_page, at_tick


def one_run(args):
    with tempfile.TemporaryDirectory() as work, xw.Xvfb(1280, 1024) as x, \
            xw.XDisplay(x.display) as d:
        trace = os.path.join(work, "trace.txt")
        # The empty screen turns white, so that its centre turns black when
        # the window shows the mode set's cleared page.
        X = d.x
        X.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        X.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        X.XSetWindowBackground(d.d, d.root, 0xFFFFFF)
        X.XClearWindow(d.d, d.root)
        X.XSync(d.d, 0)
        lit = (640, 512) if d.pixel(d.root, 640, 512) == bytes((255, 255, 255)) else None
        started = time.monotonic()
        env = x.env(KIT_TRACE=trace)
        if args.renderer:
            env["SDL_FRAMEBUFFER_ACCELERATION"] = "1"
        proc = subprocess.Popen([os.path.join(args.bin, "pelkit-ticker")], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            first_picture, first_page, at_tick = ticker_clock(x, d, proc, started, lit)
            # Samples well inside the scroll (ticks 11 to 75) and the wait,
            # with the sleeper's over the scroll's span.
            sleeper = Sleeper(args.bin, PAUSE_NS, 60 * TICK)
            try:
                s0 = at_tick(20)
                f0 = sleeper.sample()
                s1 = at_tick(70)
                f1 = sleeper.sample()
            finally:
                sleeper.close()
            w0 = at_tick(85)
            w1 = at_tick(85 + 3 / TICK)
            rss = peak_rss(proc.pid)
            xw.xdotool(x.display, "key", "space")
            proc.wait(10)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        t = read_trace(trace)
        if len(t["stalls"]) != PAUSES or "end" not in t or len(t["frames"]) < 2:
            raise RuntimeError("the trace does not show the whole scroll")
        real_zero = first_picture - t["frames"][1] * TICK
        start, end = t["stalls"][0], t["end"]
        in_scroll = [f for f in t["frames"] if start <= f <= end]
        scroll_span = (real_zero + start * TICK, real_zero + end * TICK)
        wait_from = real_zero + end * TICK
        ok = scroll_span[0] <= s0[0] and s1[0] <= scroll_span[1] and w0[0] >= wait_from
        return {
            "scroll": (end - start) / NOMINAL_TICKS,
            "cpu/scroll": (s1[1] - s0[1]) / (s1[0] - s0[0]),
            "wakes/scroll": (s1[2] - s0[2]) / (s1[0] - s0[0]),
            "floor/scroll": (f1[0] - f0[0]) / (s1[0] - s0[0]),
            "floor wakes/scroll": (f1[1] - f0[1]) / (s1[0] - s0[0]),
            "cpu/wait": (w1[1] - w0[1]) / (w1[0] - w0[0]),
            "wakes/wait": (w1[2] - w0[2]) / (w1[0] - w0[0]),
            "rss": rss,
            "frames": len(in_scroll) / PAUSES,
            "first frame": (first_page or first_picture) - started,
            "first drawing": first_picture - started,
            "first present": t["frames"][0] * TICK,
            "windows ok": ok,
        }


def warper(d):
    """warp(x, y): moves the pointer of display `d` there at once."""
    X = d.x
    X.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                               ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                               ctypes.c_int]
    X.XFlush.argtypes = [ctypes.c_void_p]

    def warp(px, py):
        X.XWarpPointer(d.d, 0, d.root, 0, 0, 0, 0, int(px), int(py))
        X.XFlush(d.d)

    return warp


def move_pointer(warp, sample, cx, cy, seconds):
    """Round and round about (cx, cy), over all four of hotspots' regions and
    its strip, MOVES_PER_SECOND times a second: the samples before and after,
    and the number of moves."""
    m0 = sample()
    n = 0
    while time.monotonic() < m0[0] + seconds:
        a = 2 * math.pi * n / 200
        warp(cx + 300 * math.cos(a), cy + 250 * math.sin(a))
        n += 1
        time.sleep(max(0.0, m0[0] + n / MOVES_PER_SECOND - time.monotonic()))
    return m0, sample(), n


class Floor:
    """bench_floor_window doing `job` on display `x`, started and ready (its
    first picture sent): `ready` is when it said so."""

    def __init__(self, bin_dir, job, x):
        path = os.path.join(bin_dir, os.pardir, "bench", "bench_floor_window")
        if not os.path.exists(path):
            raise xw.Missing("no bench_floor_window in the build (SDL2 with X11)")
        self.proc = subprocess.Popen([path, job], env=x.env(), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            self.close()
            raise RuntimeError(f"bench_floor_window {job} did not start: {self.proc.stderr.read()}")
        self.ready = time.monotonic()

    def sample(self):
        return (time.monotonic(), *xw.schedstat(self.proc.pid))

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def floor_scroll_run(bin_dir):
    """The scroll's floor (bench_floor_window scroll): CPU over wall over the
    same part of its scroll as one_run samples of the ticker's, ticks 9 to 59
    of its 64."""
    with xw.Xvfb(1280, 1024) as x:
        floor = Floor(bin_dir, "scroll", x)
        try:
            start = floor.ready + 0.2  # when its scroll starts

            def at_tick(tick):
                time.sleep(max(0.0, start + tick * TICK - time.monotonic()))
                return floor.sample()

            s0, s1 = at_tick(9), at_tick(59)
            floor.proc.wait(10)
        finally:
            floor.close()
    return {"cpu/scroll": (s1[1] - s0[1]) / (s1[0] - s0[0]),
            "wakes/scroll": (s1[2] - s0[2]) / (s1[0] - s0[0])}


def floor_pointer_run(bin_dir, seconds=3.0):
    """The moving pointer's floor (bench_floor_window pointer): CPU over wall
    with the pointer moving as in hotspots_run."""
    with xw.Xvfb(1280, 1024) as x, xw.XDisplay(x.display) as d:
        warp = warper(d)
        floor = Floor(bin_dir, "pointer", x)
        try:
            cx, cy = 640, 512
            warp(cx, cy)
            time.sleep(1.0)
            m0, m1, n = move_pointer(warp, floor.sample, cx, cy, seconds)
            xw.xdotool(x.display, "key", "Escape")
            floor.proc.wait(10)
        finally:
            floor.close()
    return {"cpu/moving": (m1[1] - m0[1]) / (m1[0] - m0[0]),
            "wakes/moving": (m1[2] - m0[2]) / (m1[0] - m0[0]), "moves": n / (m1[0] - m0[0])}


def hotspots_run(bin_dir, seconds=3.0, env=None):
    """hotspots in its window: CPU over wall with the pointer still in the
    window, then with the pointer moving about the regions."""
    with xw.Xvfb(1280, 1024) as x, xw.XDisplay(x.display) as d:
        warp = warper(d)
        proc = subprocess.Popen([os.path.join(bin_dir, "pelkit-hotspots")], env=x.env(**(env or {})),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            xw.find_window(x.display, "pelkit-hotspots")
            # The window opens centred: the pointer goes to its middle and
            # stays there while hotspots settles.
            cx, cy = 640, 512
            warp(cx, cy)
            time.sleep(1.0)

            def sample():
                return (time.monotonic(), *xw.schedstat(proc.pid))

            sleeper = Sleeper(bin_dir, PASS_NS, seconds + 1)
            try:
                i0 = sample()
                f0 = sleeper.sample()
                time.sleep(seconds)
                i1 = sample()
                f1 = sleeper.sample()
            finally:
                sleeper.close()
            m0, m1, n = move_pointer(warp, sample, cx, cy, seconds)
            xw.xdotool(x.display, "key", "Escape")
            proc.wait(10)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
    passes = (i1[0] - i0[0]) * 1e9 / PASS_NS
    return {
        "cpu/idle": (i1[1] - i0[1]) / (i1[0] - i0[0]),
        "wakes/idle": (i1[2] - i0[2]) / (i1[0] - i0[0]),
        "pass cost": (i1[1] - i0[1]) / passes,
        "floor/pass": (f1[0] - f0[0]) / passes,
        "cpu/moving": (m1[1] - m0[1]) / (m1[0] - m0[0]),
        "wakes/moving": (m1[2] - m0[2]) / (m1[0] - m0[0]),
        "moves": n / (m1[0] - m0[0]),
    }


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the ticker")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--renderer", action="store_true",
                   help="present through SDL's renderer rather than the window's framebuffer")
    p.add_argument("--hotspots", action="store_true", help="hotspots idle and with the pointer moving")
    args = p.parse_args()
    try:
        xw.need_xdotool()
        results = [one_run(args) for _ in range(args.runs)]
        how_env = {"SDL_FRAMEBUFFER_ACCELERATION": "1"} if args.renderer else {}
        spots = ([hotspots_run(args.bin, env=how_env) for _ in range(args.runs)]
                 if args.hotspots else [])
    except xw.Missing as e:
        print(f"window_bench: not run: {e}")
        return 0
    how = "SDL's renderer" if args.renderer else "the window's framebuffer"
    print(f"window back-end through {how}, ticker under Xvfb 1280x1024, {args.runs} runs "
          f"(nominal scroll {NOMINAL_TICKS:.3f} ticks = {NOMINAL_TICKS * TICK:.3f} s)")
    for i, r in enumerate(results, 1):
        note = "" if r["windows ok"] else "  (a CPU sample fell outside its phase)"
        print(f"  run {i}: scroll {r['scroll']:.4f}x nominal   cpu/scroll {r['cpu/scroll']:.4f}"
              f" ({r['wakes/scroll']:.0f} wake-ups/s; a sleeper as often {r['floor/scroll']:.4f})"
              f"   cpu/wait {r['cpu/wait']:.5f} ({r['wakes/wait']:.1f} wake-ups/s)"
              f"   frames {r['frames']:.3f} of changes   peak RSS {r['rss'] / 1e6:.1f} MB"
              f"   first frame {r['first frame'] * 1000:.0f} ms after start"
              f" (backdrop at {r['first drawing'] * 1000:.0f} ms)"
              f" (kit's first present at {r['first present'] * 1000:.1f} ms){note}")
    med = {k: statistics.median(r[k] for r in results)
           for k in ("scroll", "cpu/scroll", "cpu/wait", "frames", "first frame")}
    print(f"  median: scroll {med['scroll']:.4f}x nominal, cpu/scroll {med['cpu/scroll']:.4f}, "
          f"cpu/wait {med['cpu/wait']:.5f}, frames {med['frames']:.3f}, "
          f"first frame {med['first frame'] * 1000:.0f} ms")
    for i, r in enumerate(spots, 1):
        print(f"  hotspots run {i}: cpu/idle {r['cpu/idle']:.5f} ({r['wakes/idle']:.1f} wake-ups/s,"
              f" {r['pass cost'] * 1e6:.0f} us a pass; a sleeper as often"
              f" {r['floor/pass'] * 1e6:.0f} us)   cpu/moving {r['cpu/moving']:.4f}"
              f" ({r['wakes/moving']:.0f} wake-ups/s) at {r['moves']:.0f} moves/s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
