#!/usr/bin/env python3
"""What the ticker costs the host as a DOS program in DOSBox against the
native build in its window, side by side in one run on private Xvfb servers.

  dos_bench.py --bin DIR [--dos DIR] [--runs N]

Each run starts both in turn, each on its own Xvfb: DOSBox (its own
settings, so the processor speed it picks by itself) running TICKER.COM, and
the native ticker in its window. Each gets its key 6 s after it started, well
after the scroll (about 4 s) and into the key wait. It prints, measured within
that run:
  cpu/wall      CPU seconds over wall seconds from the start to the key
  scroll+wait   the same from 1 s to 5.5 s (the scroll and the start of the wait)
and the sizes of the three .COM files. It asserts nothing; a missing DOSBox,
Xvfb or xdotool makes it say so and stop.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import e2e_window_x11 as xw  # noqa: E402

KEY_AT = 6.0            # seconds after the start
SAMPLE = (1.0, 5.5)     # the part of the run measured apart
KEY_TICKS = 110         # KEYS.COM's delay, about 6 s of BIOS ticks


def measure(proc, started, press):
    """CPU over wall from the start to the key, and over SAMPLE."""
    samples = {}
    for at in (SAMPLE[0], SAMPLE[1]):
        time.sleep(max(0.0, started + at - time.monotonic()))
        samples[at] = (time.monotonic(), xw.cpu_seconds(proc.pid))
    time.sleep(max(0.0, started + KEY_AT - time.monotonic()))
    end = (time.monotonic(), xw.cpu_seconds(proc.pid))
    press()
    if proc.wait(15) != 0:
        raise RuntimeError(f"{proc.args[0]} ended with status {proc.returncode}")
    (a_t, a_c), (b_t, b_c) = samples[SAMPLE[0]], samples[SAMPLE[1]]
    return {"cpu/wall": end[1] / (end[0] - started), "scroll+wait": (b_c - a_c) / (b_t - a_t)}


def run_dosbox(dos_dir):
    with tempfile.TemporaryDirectory() as work, xw.Xvfb(1280, 1024) as x:
        shutil.copy(os.path.join(dos_dir, "TICKER.COM"), work)
        shutil.copy(os.path.join(dos_dir, "test", "KEYS.COM"), work)
        conf = os.path.join(work, "dosbox.conf")
        with open(conf, "w") as f:
            f.write("[mixer]\nnosound=true\n")
        env = x.env(HOME=work, SDL_AUDIODRIVER="dummy")
        started = time.monotonic()
        # KEYS.COM presses the key itself, KEY_TICKS after it starts. A
        # DOSBox that does not end is killed below.
        proc = subprocess.Popen(
            ["dosbox", "-conf", conf, "-c", f"MOUNT C {work}", "-c", "C:",
             "-c", f"KEYS {KEY_TICKS}:1C0D", "-c", "TICKER.COM", "-c", "exit"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return measure(proc, started, lambda: None)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def run_native(bin_dir):
    with xw.Xvfb(1280, 1024) as x:
        started = time.monotonic()
        proc = subprocess.Popen([os.path.join(bin_dir, "pelkit-ticker")], env=x.env(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = xw.find_window(x.display, "pelkit-ticker")

            def press():
                xw.xdotool(x.display, "windowfocus", "--sync", str(window))
                xw.xdotool(x.display, "key", "space")

            return measure(proc, started, press)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the native ticker")
    p.add_argument("--dos", help="the folder holding TICKER.COM (default: BIN/../dos)")
    p.add_argument("--runs", type=int, default=3)
    args = p.parse_args()
    args.dos = args.dos or os.path.join(args.bin, "..", "dos")
    if not shutil.which("dosbox"):
        print("dos_bench: not run: dosbox is not installed")
        return 0
    try:
        xw.need_xdotool()
        runs = [(run_dosbox(args.dos), run_native(args.bin)) for _ in range(args.runs)]
    except xw.Missing as e:
        print(f"dos_bench: not run: {e}")
        return 0
    print(f"ticker through its scroll and its key wait, DOSBox against the native window, "
          f"under Xvfb, {args.runs} runs")
    for i, (d, n) in enumerate(runs, 1):
        print(f"  run {i}: DOSBox cpu/wall {d['cpu/wall']:.3f} (scroll+wait {d['scroll+wait']:.3f})"
              f"   native {n['cpu/wall']:.4f} ({n['scroll+wait']:.4f})"
              f"   DOSBox/native {d['cpu/wall'] / max(n['cpu/wall'], 1e-9):.0f}x")
    med = lambda k, j: statistics.median(r[j][k] for r in runs)  # noqa: E731
    print(f"  median: DOSBox {med('cpu/wall', 0):.3f}   native {med('cpu/wall', 1):.4f}")
    sizes = ", ".join(f"{n} {os.path.getsize(os.path.join(args.dos, n))} bytes"
                      for n in ("TICKER.COM", "HOTSPOTS.COM", "FORM.COM"))
    print(f"  sizes: {sizes}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
