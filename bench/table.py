#!/usr/bin/env python3
"""The benchmark's table: this project's figures beside their floors and a
DOS emulator's, measured side by side in one run and in turns (a round of
each, then the next round), so that the machine's load falls on all alike.

  table.py --bin DIR [--site DIR] [--dos DIR] [--rounds N]

Each round runs the ticker in a window and hotspots in a window on a private
Xvfb server (window_bench.py), a batch of headless ticker runs
(ticker_headless.py), the ticker's web page in headless chromium
(web_bench.js, when the pages are built), dosbox with bench/dos/tickwait.com
headless and on Xvfb (dosbox_anchor.py), and dosbox running the DOS build's
TICKER.COM through its key wait (from --dos, by default BIN/../dos). Beside
the figures that have one, each round also runs their floor, the least
program doing the same job with no kit (bench_floor_window for the scroll and
the moving pointer, floor_page.html for the page, twice: on a canvas of the
picture's size, and in sharp's blocks as the kit's page shows it;
bench_floor_headless for the headless run, bench_floor_gif for the
recording), and the ratio to it is taken in that round. The table gives the medians of the rounds, and the goal each
figure is held to. It asserts nothing.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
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


def web_run(site):
    """One run of the ticker's page (web_bench.js), or None without the pages or node."""
    node = shutil.which("node") or shutil.which("nodejs")
    if not node or not site:
        return None
    out = subprocess.run([node, os.path.join(HERE, "web_bench.js"), "--site", site, "--runs", "1",
                          "--json", "1"], capture_output=True, text=True)
    try:
        runs = json.loads(out.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        print(f"table: the web page's run failed: {out.stderr.strip()}", file=sys.stderr)
        return None
    return runs[0] if runs else None


def giflib_floor(headless, scaling):
    """The recording's floor cells: giflib encoding the same frames, and the
    median of the rounds' ratios to it."""
    if any(r[f"giflib {scaling}"] is None for r in headless):
        return "not measured: no bench_floor_gif", "—"
    g = statistics.median(r[f"giflib {scaling}"] for r in headless)
    over = statistics.median(r[f"extra {scaling}"] / r[f"giflib {scaling}"] for r in headless)
    return f"{g * 1000:.2f} ms (giflib encoding the same frames, the same bytes)", f"{over:.2f}"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the programs")
    p.add_argument("--site", help="the built web pages (./dev web --no-serve)")
    p.add_argument("--dos", help="the folder holding TICKER.COM (default: BIN/../dos)")
    p.add_argument("--rounds", type=int, default=7)
    args = p.parse_args()
    bin_dir = os.path.abspath(args.bin)
    site = os.path.abspath(args.site) if args.site else None
    dos_dir = os.path.abspath(args.dos or os.path.join(bin_dir, "..", "dos"))
    have_dos = os.path.exists(os.path.join(dos_dir, "TICKER.COM"))
    try:
        xw.need_xdotool()
        with tempfile.TemporaryDirectory() as work:
            com = anchor.build(work)
            ours, spots, headless, emu, emu_window, emu_ticker, web = [], [], [], [], [], [], []
            floor_scroll, floor_pointer = [], []
            for i in range(args.rounds):
                print(f"round {i + 1} of {args.rounds}", file=sys.stderr, flush=True)
                ours.append(window_bench.one_run(types.SimpleNamespace(bin=bin_dir, renderer=False)))
                floor_scroll.append(window_bench.floor_scroll_run(bin_dir))
                spots.append(window_bench.hotspots_run(bin_dir))
                floor_pointer.append(window_bench.floor_pointer_run(bin_dir))
                headless.append(ticker_headless.measure(bin_dir, 20))
                w = web_run(site)
                if w:
                    web.append(w)
                emu.append(anchor.one_run(com))
                with xw.Xvfb(1280, 1024) as x:
                    emu_window.append(anchor.one_run(com, x.display))
                if have_dos:
                    emu_ticker.append(anchor.ticker_wait_run(dos_dir))
    except (xw.Missing, anchor.Missing) as e:
        print(f"table: not run: {e}")
        return 0

    def med(runs, key):
        return statistics.median(r[key] for r in runs)

    o = {k: med(ours, k) for k in ("scroll", "cpu/scroll", "wakes/scroll", "floor/scroll",
                                   "floor wakes/scroll", "cpu/wait", "wakes/wait", "rss",
                                   "first frame", "first drawing", "frames")}
    s = {k: med(spots, k) for k in ("cpu/idle", "wakes/idle", "pass cost", "floor/pass",
                                    "cpu/moving", "wakes/moving", "moves")}
    h = {k: med(headless, k) for k in ("speed", "wall", "floor", "rss", "virtual", "record wall",
                                       "record rss", "bare", "over bare", "extra sharp",
                                       "extra exact")}
    fs = {k: med(floor_scroll, k) for k in ("cpu/scroll", "wakes/scroll")}
    fp = {k: med(floor_pointer, k) for k in ("cpu/moving", "wakes/moving")}

    def round_ratio(runs, key, floors, floor_key):
        """The median of the rounds' ratios of a figure to its floor."""
        return statistics.median(r[key] / f[floor_key] for r, f in zip(runs, floors))
    # Ratios within a round (its runs took turns), then their median.
    h["over true"] = statistics.median(r["wall"] / r["floor"] for r in headless)
    e = {k: med(emu, k) for k in ("cpu/busy", "cpu/poll", "wakes/poll", "cpu/halt", "pace", "rss",
                                  "start")}
    ew = {k: med(emu_window, k) for k in ("rss",)}

    none = ("—", "—")
    rows = [
        ("ticker's scroll, CPU over wall",
         f"{pct(o['cpu/scroll'])} ({o['wakes/scroll']:.0f} wake-ups a second; a process that "
         f"only sleeps as often: {pct(o['floor/scroll'])})",
         f"{pct(fs['cpu/scroll'])} ({fs['wakes/scroll']:.0f} wake-ups a second)",
         f"{round_ratio(ours, 'cpu/scroll', floor_scroll, 'cpu/scroll'):.2f}",
         f"{pct(e['cpu/busy'])} (busy loop)", ratio(o["cpu/scroll"], e["cpu/busy"]),
         "at most 1.1 × its floor"),
        ("ticker waiting for its key, CPU over wall",
         f"{pct(o['cpu/wait'])} ({o['wakes/wait']:.0f} wake-ups a second)",
         *none, f"{pct(e['cpu/poll'])} ({e['wakes/poll']:.0f} wake-ups a second)",
         ratio(o["cpu/wait"], e["cpu/poll"]), "under 0.02 %, no periodic wake-up at all"),
        ("hotspots idle, CPU over wall",
         f"{pct(s['cpu/idle'])} ({s['wakes/idle']:.0f} wake-ups a second)", *none, "—", "—",
         "its own passes' wake-ups only"),
        ("hotspots idle, CPU of one 3-tick pass",
         f"{s['pass cost'] * 1e6:.0f} µs", f"{s['floor/pass'] * 1e6:.0f} µs (a process that "
         "only sleeps as often, a wake-up)", ratio(s["pass cost"], s["floor/pass"]), "—", "—",
         "under 10 µs"),
        (f"hotspots, pointer moving ~{s['moves']:.0f} times a second, CPU over wall",
         f"{pct(s['cpu/moving'])} ({s['wakes/moving']:.0f} wake-ups a second)",
         f"{pct(fp['cpu/moving'])} ({fp['wakes/moving']:.0f} wake-ups a second)",
         f"{round_ratio(spots, 'cpu/moving', floor_pointer, 'cpu/moving'):.2f}", "—", "—",
         "at most 1.3 × its floor"),
        ("headless ticker run, virtual time over wall time",
         f"{h['speed']:.0f}× ({h['wall'] * 1000:.1f} ms; /bin/true takes {h['floor'] * 1000:.1f} ms)",
         *none, f"{1 / e['pace']:.3f}× (real time only)", ratio(h["speed"], 1 / e["pace"]),
         "2000× or more"),
        ("headless ticker run, wall time, run by run in one loop",
         f"{h['wall'] * 1000:.2f} ms (/bin/true: {h['floor'] * 1000:.2f} ms, "
         f"{h['over true']:.2f}×)", f"{h['bare'] * 1000:.2f} ms (the same frames, a bare C "
         "program)", f"{h['over bare']:.2f}", "—", "—", "at most 1.2 × its floor"),
        ("headless recording (KIT_RECORD, 640×480, sharp): time over the plain run's",
         f"{h['extra sharp'] * 1000:.2f} ms (the run {h['record wall'] * 1000:.2f} ms; "
         f"peak RSS {h['record rss'] / 1e6:.2f} MB)",
         *giflib_floor(headless, "sharp"), "—", "—", "at most 1.3 × its floor"),
        ("the same at exact", f"{h['extra exact'] * 1000:.2f} ms", *giflib_floor(headless, "exact"),
         "—", "—", "at most 1.15 × its floor"),
        ("peak RSS headless / window", f"{h['rss'] / 1e6:.1f} MB / {o['rss'] / 1e6:.1f} MB",
         *none, f"{e['rss'] / 1e6:.0f} MB / {ew['rss'] / 1e6:.0f} MB",
         f"{ratio(h['rss'], e['rss'])} / {ratio(o['rss'], ew['rss'])}", "headless under 4 MB"),
        ("process start to first frame on screen", f"{o['first frame'] * 1000:.0f} ms", *none,
         f"{e['start'] * 1000:.0f} ms before its program starts",
         ratio(o["first frame"], e["start"]), "under 30 ms"),
        ("ticker's scroll, wall time over nominal", f"{o['scroll']:.5f}", *none,
         f"{e['pace']:.5f} (its busy wait, 55 ticks from a tick's edge)",
         ratio(o["scroll"], e["pace"]), "1.0000 ± 0.0005"),
    ]
    if emu_ticker:
        t = {k: med(emu_ticker, k) for k in ("cpu/wait", "wakes/wait")}
        rows.append(
            ("DOS: dosbox's CPU while TICKER.COM waits for a key",
             f"{pct(t['cpu/wait'])} ({t['wakes/wait']:.0f} wake-ups a second)", *none,
             f"{pct(e['cpu/poll'])} (busy poll); {pct(e['cpu/halt'])} halting between polls",
             ratio(t["cpu/wait"], e["cpu/poll"]),
             f"at most 0.3 (the emulator's floor, halting: {ratio(e['cpu/halt'], e['cpu/poll'])})"))
    else:
        rows.append(("DOS: dosbox's CPU while TICKER.COM waits for a key",
                     f"not measured: no {dos_dir}/TICKER.COM", *none, "—", "—", "at most 0.3"))
    if web:
        wb = {k: med(web, k) for k in ("cpuScroll", "scroll", "cpuWait", "floorCpuScroll",
                                        "blocksCpuScroll")}
        # Beside the window's figures of the same round, not the emulator's.
        # The ratio is to the floor whose canvas shows the kit's pixels (sharp's
        # blocks); the bare canvas, smoothed by the browser alone, beside it.
        rows += [
            ("web page, ticker scrolling: CPU of all the browser's processes",
             f"{pct(wb['cpuScroll'])}",
             f"{pct(wb['blocksCpuScroll'])} (a bare canvas page, sharp's blocks; "
             f"{pct(wb['floorCpuScroll'])} on a canvas of the picture's size: "
             f"{statistics.median(r['cpuScroll'] / r['floorCpuScroll'] for r in web):.2f}×)",
             f"{statistics.median(r['cpuScroll'] / r['blocksCpuScroll'] for r in web):.2f}",
             f"{pct(o['cpu/scroll'])} (the window)", ratio(wb["cpuScroll"], o["cpu/scroll"]),
             "at most 1.1 × its floor"),
            ("web page, ticker waiting for its key: CPU of all its processes",
             f"{pct(wb['cpuWait'])}", *none, f"{pct(o['cpu/wait'])} (the window)",
             ratio(wb["cpuWait"], o["cpu/wait"]), "keep (0.26 %)"),
            ("web page, ticker's scroll, wall time over nominal", f"{wb['scroll']:.5f}", *none,
             f"{o['scroll']:.5f} (the window)", ratio(wb["scroll"], o["scroll"]),
             "1.0000 ± 0.0005"),
        ]
    print(f"\nthis project beside its floors and dosbox (cycles=auto), medians of {args.rounds} "
          f"rounds taken in turns; the ratios are this project's over the floor's (round by "
          f"round) and over the emulator's")
    head = ("figure", "this project", "floor (the same job, no kit)", "ratio", "emulator",
            "ratio", "goal")
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print(f"\nThe window's scroll presented {o['frames']:.3f} frames a change (at most 70 a "
          f"second). Its first frame is the mode set's cleared page; the backdrop follows at "
          f"{o['first drawing'] * 1000:.0f} ms, after the ticker waits for the clock's next tick.")
    print("The emulator's pace is read from marks its program makes on its drive, the busy "
          "phase counted from a tick's edge; counted from wherever in a tick the program "
          "started, 55 changes of the tick count spanned 54.6 ticks and read 0.993.")
    if emu_ticker:
        print("dosbox wakes every millisecond, whatever its guest does, so a guest that halts "
              "costs it that floor, the halting phase's figure; TICKER.COM halts in its key "
              "wait.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
