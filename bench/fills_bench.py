#!/usr/bin/env python3
"""The kit's fills beside their floors: runs bench_fills (fills_bench.cpp),
which fills polygons and floods pages through the kit headless and through
plain C fills of a byte-a-pixel page (fills_floor.c) in alternating turns,
and prints its table: each figure's medians and its ratio to the floor.

  fills_bench.py --bin DIR [--rounds N] [--quick]
"""

import argparse
import os
import subprocess
import sys


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the programs")
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--quick", action="store_true", help="no polygons of over 1,000 points")
    args = p.parse_args()
    exe = os.path.join(os.path.abspath(args.bin), "..", "bench", "bench_fills")
    if not os.path.exists(exe):
        print(f"fills_bench: not run: no {exe} (build the project first)")
        return 0
    cmd = [exe, "--rounds", str(args.rounds)] + (["--quick"] if args.quick else [])
    return subprocess.run(cmd).returncode


if __name__ == "__main__":
    sys.exit(main())
