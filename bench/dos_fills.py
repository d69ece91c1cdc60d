#!/usr/bin/env python3
"""The DOS build's fills and lines beside a bare .COM doing the same: runs
build/dos/bench/FILLS.COM (bench/dos/fills_kit.c, through the kit) and
FLOOR.COM (bench/dos/fills_floor.c, plain code on video memory, no kit) in
DOSBox, in alternating rounds, and prints each case's medians, the median
of the rounds' ratios, and whether the two pages came out the same.

  dos_fills.py --bin DIR [--dos DIR] [--rounds N] [--cycles N]

DOSBox runs headless (SDL's dummy drivers), under `timeout`, at a fixed
speed of N cycles a millisecond (60000 by default): each program times its
fills by the emulated timer, so the figures count the emulated processor's
work and not the host's load. Mode 19; polygons of 100 and 1,000 points
(a .COM's one segment holds no larger edge table for the floor).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GOAL = 5
CASES = {
    "star-100": "fg_polyfill, star of 100 points",
    "convex-100": "fg_polyfill, convex, 100 vertices",
    "star-1000": "fg_polyfill, star of 1000 points",
    "convex-1000": "fg_polyfill, convex, 1000 vertices",
    "flood": "fg_flood, cleared page from a corner",
    "flood-maze": "fg_flood, maze",
    "lines": "fg_line, a fan of 208 lines from the centre",
}


def run(com_dir, name, cycles):
    """One DOSBox run of NAME; {case: (microseconds, checksum)}."""
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(com_dir, name + ".COM"), work)
        conf = os.path.join(work, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(f"[sdl]\nfullscreen=false\n[cpu]\ncycles=fixed {cycles}\n"
                    "[mixer]\nnosound=true\n[autoexec]\n")
        env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
        env.pop("DISPLAY", None)
        env.update(HOME=work, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        cmd = ["timeout", "300", "dosbox", "-conf", conf, "-c", f"MOUNT C {work}", "-c", "C:",
               "-c", f"{name}.COM > OUT.TXT", "-c", "exit"]
        subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        out = os.path.join(work, "OUT.TXT")
        if not os.path.exists(out):
            raise RuntimeError(f"{name}.COM wrote nothing")
        figures = {}
        with open(out) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    figures[parts[0]] = (int(parts[1]), parts[2])
        if set(figures) != set(CASES):
            raise RuntimeError(f"{name}.COM gave {sorted(figures)}")
        return figures


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the build's bin folder")
    p.add_argument("--dos", help="the DOS build's folder (default: beside bin, dos/)")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--cycles", type=int, default=60000)
    args = p.parse_args()
    dos = args.dos or os.path.join(os.path.abspath(args.bin), "..", "dos")
    com_dir = os.path.join(dos, "bench")
    for tool in ("dosbox", "timeout"):
        if not shutil.which(tool):
            print(f"dos_fills: not run: {tool} is not installed")
            return 0
    if not all(os.path.exists(os.path.join(com_dir, n + ".COM")) for n in ("FILLS", "FLOOR")):
        print(f"dos_fills: not run: no FILLS.COM and FLOOR.COM in {com_dir} (./dev dos)")
        return 0
    kit, floor, ratio, same = {c: [] for c in CASES}, {c: [] for c in CASES}, \
        {c: [] for c in CASES}, {c: True for c in CASES}
    for r in range(args.rounds):
        order = ("FILLS", "FLOOR") if r % 2 == 0 else ("FLOOR", "FILLS")
        got = {name: run(com_dir, name, args.cycles) for name in order}
        for c in CASES:
            k, f = got["FILLS"][c], got["FLOOR"][c]
            kit[c].append(k[0])
            floor[c].append(f[0])
            ratio[c].append(k[0] / f[0])
            same[c] = same[c] and k[1] == f[1]
    print(f"\nthe DOS build's fills in DOSBox (cycles fixed at {args.cycles}) beside a bare .COM "
          f"doing the same (bench/dos/fills_floor.c), mode 19, medians of {args.rounds} rounds")
    print("| figure | the kit | floor | ratio | goal | pages alike |")
    print("|---|---|---|---|---|---|")
    for c, what in CASES.items():
        print(f"| {what} | {statistics.median(kit[c]) / 1000:.1f} ms | "
              f"{statistics.median(floor[c]) / 1000:.1f} ms | {statistics.median(ratio[c]):.2f} | "
              f"at most {GOAL} | {'yes' if same[c] else 'no'} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
