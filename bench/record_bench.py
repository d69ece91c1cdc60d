#!/usr/bin/env python3
"""What recording costs in the window, measured on the real ticker in a
window on a private Xvfb server, with and without KIT_RECORD side by side.

  record_bench.py --bin DIR [--pairs N]

Each pair runs the ticker twice, once plain and once recording, and prints,
measured within those runs:
  cpu/scroll    CPU seconds over wall seconds while the text moves, each way,
                and the recording run's over the plain one's
  GIF           the recording's size, and its size per second of motion: the
                frames after the first (which is the whole screen) over the
                time they cover while the text moves
It asserts nothing; a missing Xvfb or xdotool makes it say so and stop.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import e2e_window_x11 as xw  # noqa: E402
import gif_file  # noqa: E402
import window_bench  # noqa: E402


def one_run(args, record):
    """CPU over wall during the scroll, and the recording when there is one."""
    with tempfile.TemporaryDirectory() as work, xw.Xvfb(1280, 1024) as x, \
            xw.XDisplay(x.display) as d:
        gif = os.path.join(work, "run.gif")
        env = x.env(KIT_RECORD=gif) if record else x.env()
        started = time.monotonic()
        proc = subprocess.Popen([os.path.join(args.bin, "pelkit-ticker")], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            # The text moves from tick 11 to 75.
            _, _, at_tick = window_bench.ticker_clock(x, d, proc, started)
            s0 = at_tick(20)
            s1 = at_tick(70)
            at_tick(82)
            xw.xdotool(x.display, "key", "space")
            proc.wait(10)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        result = {"cpu": (s1[1] - s0[1]) / (s1[0] - s0[0])}
        if record:
            g = gif_file.read(gif)
            if not g.complete:
                raise RuntimeError(f"the recording is not whole: {g.problem}")
            # The frames between the first (the whole screen) and the last (the
            # empty bar, waiting for the key) are the motion.
            result["bytes"] = os.path.getsize(gif)
            result["motion bytes/s"] = sum(g.sizes[1:-1]) / (sum(g.delays[1:-1]) / 100)
            result["seconds"] = g.seconds
        return result


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the ticker")
    p.add_argument("--pairs", type=int, default=3)
    args = p.parse_args()
    try:
        xw.need_xdotool()
        pairs = [(one_run(args, False), one_run(args, True)) for _ in range(args.pairs)]
    except xw.Missing as e:
        print(f"record_bench: not run: {e}")
        return 0
    print(f"recording in the window (KIT_RECORD, 640x480 GIF), ticker under Xvfb 1280x1024, "
          f"{args.pairs} pairs of runs")
    ratios = []
    for i, (plain, rec) in enumerate(pairs, 1):
        ratio = rec["cpu"] / plain["cpu"] if plain["cpu"] > 0 else float("inf")
        ratios.append(ratio)
        print(f"  pair {i}: cpu/scroll {plain['cpu']:.4f} plain, {rec['cpu']:.4f} recording "
              f"({ratio:.2f}x)   GIF {rec['bytes'] / 1024:.1f} KB for {rec['seconds']:.2f} s, "
              f"{rec['motion bytes/s'] / 1024:.1f} KB per second of motion")
    print(f"  median: recording's cpu/scroll {statistics.median(ratios):.2f}x the plain run's; "
          f"GIF {statistics.median(r['motion bytes/s'] for _, r in pairs) / 1024:.1f} KB "
          f"per second of motion")
    return 0


if __name__ == "__main__":
    sys.exit(main())
