#!/usr/bin/env python3
"""What the ticker costs the host in the Windows build's window under Wine
against the Linux window, side by side in one run on private Xvfb servers.

  wine_bench.py --bin DIR [--windows DIR] [--runs N]

Each run starts both in turn, each on an Xvfb of its own: the Linux ticker
in its window, and ticker.exe (./dev windows) under Wine in a prefix of the
bench's own, with its wine server, which does the Windows program's system
calls, counted with it. From when the window shows, it measures the scroll
(0.5 s to 3.5 s) and the key wait (5.5 s to 8.5 s), then presses a key. It
prints, for each way and each run:
  cpu/scroll, cpu/wait      CPU seconds over wall seconds in each stretch
  wakes/scroll, wakes/wait  times its threads were scheduled, a second
and the medians' ratios, Wine's over Linux's. It asserts nothing; a missing
wine, Xvfb, xdotool or Windows build makes it say so and stop.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
import e2e_window_x11 as xw  # noqa: E402

SCROLL = (0.5, 3.5)  # seconds after the window shows
WAIT = (5.5, 8.5)
KEY_AT = 9.0


def wine_servers(prefix):
    """The wine server processes of this prefix."""
    found = []
    for pid in subprocess.run(["pgrep", "-x", "wineserver"], capture_output=True,
                              text=True).stdout.split():
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def measure(x, proc, title, others=()):
    """The stretches' CPU over wall and wake-ups a second of the process
    and `others` beside it."""
    window = xw.find_window(x.display, title, timeout=30)
    shown = time.monotonic()

    def sample():
        stats = [xw.schedstat(p) for p in (proc.pid, *others)]
        return time.monotonic(), sum(s[0] for s in stats), sum(s[1] for s in stats)

    out = {}
    for name, (a, b) in (("scroll", SCROLL), ("wait", WAIT)):
        time.sleep(max(0.0, shown + a - time.monotonic()))
        t0, c0, s0 = sample()
        time.sleep(max(0.0, shown + b - time.monotonic()))
        t1, c1, s1 = sample()
        out[f"cpu/{name}"] = (c1 - c0) / (t1 - t0)
        out[f"wakes/{name}"] = (s1 - s0) / (t1 - t0)
    time.sleep(max(0.0, shown + KEY_AT - time.monotonic()))
    xw.xdotool(x.display, "windowfocus", "--sync", str(window))
    xw.xdotool(x.display, "key", "space")
    if proc.wait(20) & 0xFF != 0:
        raise RuntimeError(f"{title} ended with status {proc.returncode}")
    return out


def run_linux(bin_dir):
    with xw.Xvfb(1280, 1024) as x:
        proc = subprocess.Popen([os.path.join(bin_dir, "pelkit-ticker")], env=x.env(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return measure(x, proc, "pelkit-ticker")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def run_wine(windows_dir, prefix):
    with xw.Xvfb(1280, 1024) as x:
        env = x.env(WINEPREFIX=prefix, WINEDEBUG="-all",
                    WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d")
        # A wine server keeps the screen it started on: one for each X server.
        subprocess.run(["wineserver", "-p"], env=env, check=True)
        subprocess.run(["wine", "wineboot"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        proc = subprocess.Popen(["wine", os.path.join(windows_dir, "bin", "ticker.exe")], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return measure(x, proc, "ticker", wine_servers(prefix))
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            subprocess.run(["wineserver", "-k"], env=env)
            subprocess.run(["wineserver", "-w"], env=env)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the Linux ticker")
    p.add_argument("--windows", help="the Windows build (default: BIN/../windows)")
    p.add_argument("--runs", type=int, default=3)
    args = p.parse_args()
    args.windows = os.path.abspath(args.windows or os.path.join(args.bin, "..", "windows"))
    for tool in ("wine", "wineserver"):
        if not shutil.which(tool):
            print(f"wine_bench: not run: {tool} is not installed")
            return 0
    if not os.path.exists(os.path.join(args.windows, "bin", "ticker.exe")):
        print(f"wine_bench: not run: no ticker.exe in {args.windows}/bin (./dev windows)")
        return 0
    runs = []
    try:
        xw.need_xdotool()
        with tempfile.TemporaryDirectory(prefix="wine_bench.") as work:
            prefix = os.path.join(work, "prefix")
            os.makedirs(prefix)
            for _ in range(args.runs):
                runs.append((run_linux(args.bin), run_wine(args.windows, prefix)))
    except xw.Missing as e:
        print(f"wine_bench: not run: {e}")
        return 0
    print(f"ticker's scroll and key wait, the Windows window under Wine (with its wine server) "
          f"against the Linux window, under Xvfb, {args.runs} runs")
    row = lambda r: (f"cpu/scroll {r['cpu/scroll']:.4f} ({r['wakes/scroll']:.0f}/s)  "  # noqa: E731
                     f"cpu/wait {r['cpu/wait']:.5f} ({r['wakes/wait']:.1f}/s)")
    for i, (linux, wine) in enumerate(runs, 1):
        print(f"  run {i}: Linux {row(linux)}   Wine {row(wine)}")
    med = {k: [statistics.median(r[j][k] for r in runs) for j in (0, 1)]
           for k in runs[0][0]}
    print("  median, Wine over Linux: " + ", ".join(
        f"{k} {b / a:.1f}x" if a > 0 else f"{k} {b:.4f} against 0" for k, (a, b) in med.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
