#!/usr/bin/env python3
"""The benchmark's table: this project's figures beside a DOS emulator's,
measured side by side in one run and in turns (a round of each, then the
next round), so that the machine's load falls on both alike.

  table.py --bin DIR [--rounds N]

Each round runs the ticker in a window and hotspots in a window on a private
Xvfb server (window_bench.py), a batch of headless ticker runs
(ticker_headless.py), and dosbox with bench/dos/tickwait.com headless and on
Xvfb (dosbox_anchor.py). The table gives the medians of the rounds, and the goal
each figure is held to. It asserts nothing.
"""

import argparse
import os
import statistics
import sys
import tempfile
import types

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import dosbox_anchor as anchor  # noqa: E402
import e2e_window_x11 as xw  # noqa: E402
import ticker_headless  # noqa: E402
import window_bench  # noqa: E402


def pct(v):
    return f"{v * 100:.2f} %" if v >= 0.001 else f"{v * 100:.3f} %"


def ratio(a, b):
    return f"{a / b:.3g}" if b else "—"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the programs")
    p.add_argument("--rounds", type=int, default=7)
    args = p.parse_args()
    bin_dir = os.path.abspath(args.bin)
    try:
        xw.need_xdotool()
        with tempfile.TemporaryDirectory() as work:
            com = anchor.build(work)
            ours, spots, headless, emu, emu_window = [], [], [], [], []
            for i in range(args.rounds):
                print(f"round {i + 1} of {args.rounds}", file=sys.stderr, flush=True)
                ours.append(window_bench.one_run(types.SimpleNamespace(bin=bin_dir, renderer=False)))
                spots.append(window_bench.hotspots_run(bin_dir))
                headless.append(ticker_headless.measure(bin_dir, 20))
                emu.append(anchor.one_run(com))
                with xw.Xvfb(1280, 1024) as x:
                    emu_window.append(anchor.one_run(com, x.display))
    except (xw.Missing, anchor.Missing) as e:
        print(f"table: not run: {e}")
        return 0

    def med(runs, key):
        return statistics.median(r[key] for r in runs)

    o = {k: med(ours, k) for k in ("scroll", "cpu/scroll", "wakes/scroll", "cpu/wait",
                                   "wakes/wait", "rss", "first frame", "first drawing", "frames")}
    s = {k: med(spots, k) for k in ("cpu/idle", "wakes/idle", "cpu/moving", "moves")}
    h = {k: med(headless, k) for k in ("speed", "wall", "floor", "rss", "virtual", "record wall",
                                       "record rss")}
    # Ratios within a round (its runs took turns), then their median.
    h["over true"] = statistics.median(r["wall"] / r["floor"] for r in headless)
    h["record over plain"] = statistics.median(r["record wall"] / r["wall"] for r in headless)
    e = {k: med(emu, k) for k in ("cpu/busy", "cpu/poll", "wakes/poll", "pace", "rss", "start")}
    ew = {k: med(emu_window, k) for k in ("rss",)}

    rows = [
        ("ticker's scroll, CPU over wall",
         f"{pct(o['cpu/scroll'])} ({o['wakes/scroll']:.0f} wake-ups a second)",
         f"{pct(e['cpu/busy'])} (busy loop)", ratio(o["cpu/scroll"], e["cpu/busy"]), "under 0.3 %"),
        ("ticker waiting for its key, CPU over wall",
         f"{pct(o['cpu/wait'])} ({o['wakes/wait']:.0f} wake-ups a second)",
         f"{pct(e['cpu/poll'])} ({e['wakes/poll']:.0f} wake-ups a second)",
         ratio(o["cpu/wait"], e["cpu/poll"]), "under 0.02 %, no periodic wake-up at all"),
        (f"hotspots idle / pointer moving ~{s['moves']:.0f} times a second",
         f"{pct(s['cpu/idle'])} ({s['wakes/idle']:.0f} wake-ups a second) / {pct(s['cpu/moving'])}",
         "—", "—", "idle as the key wait; moving under 1 %"),
        ("headless ticker run, virtual time over wall time",
         f"{h['speed']:.0f}× ({h['wall'] * 1000:.1f} ms; /bin/true takes {h['floor'] * 1000:.1f} ms)",
         f"{1 / e['pace']:.3f}× (real time only)", ratio(h["speed"], 1 / e["pace"]),
         "2000× or more"),
        ("headless ticker run beside /bin/true, run by run in one loop",
         f"{h['wall'] * 1000:.2f} ms against {h['floor'] * 1000:.2f} ms: {h['over true']:.2f}×",
         "—", "—", "at most 1.25 × /bin/true"),
        ("headless recording (KIT_RECORD, 640×480) beside the plain run",
         f"{h['record wall'] * 1000:.2f} ms against {h['wall'] * 1000:.2f} ms: "
         f"{h['record over plain']:.2f}×; peak RSS {h['record rss'] / 1e6:.2f} MB",
         "—", "—", "at most 3 × the plain run, RSS under 4 MB"),
        ("peak RSS headless / window", f"{h['rss'] / 1e6:.1f} MB / {o['rss'] / 1e6:.1f} MB",
         f"{e['rss'] / 1e6:.0f} MB / {ew['rss'] / 1e6:.0f} MB",
         f"{ratio(h['rss'], e['rss'])} / {ratio(o['rss'], ew['rss'])}", "headless under 4 MB"),
        ("process start to first frame on screen", f"{o['first frame'] * 1000:.0f} ms",
         f"{e['start'] * 1000:.0f} ms before its program starts",
         ratio(o["first frame"], e["start"]), "keep under 30 ms"),
        ("ticker's scroll, wall time over nominal", f"{o['scroll']:.5f}",
         f"{e['pace']:.5f} (its busy wait)", ratio(o["scroll"], e["pace"]),
         "1.0000 ± 0.0005"),
    ]
    print(f"\nthis project beside dosbox (cycles=auto), medians of {args.rounds} rounds taken in "
          f"turns; ratio = this project over the emulator")
    head = ("figure", "this project", "emulator", "ratio", "goal")
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print(f"\nThe window's scroll presented {o['frames']:.3f} frames a change (at most 70 a "
          f"second). Its first frame is the mode set's cleared page; the backdrop follows at "
          f"{o['first drawing'] * 1000:.0f} ms, after the ticker waits for the clock's next tick.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
