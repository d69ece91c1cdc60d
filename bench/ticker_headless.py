#!/usr/bin/env python3
"""A whole headless ticker run: its wall time beside the virtual time it
covers, and the frames it presents. Prints figures; asserts nothing."""
import argparse
import os
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--bin", default="build/bin", help="where the programs are")
parser.add_argument("--runs", type=int, default=20)
args = parser.parse_args()
bin_dir, runs = args.bin, args.runs
TICK = 65536 / 1193182  # seconds

with tempfile.TemporaryDirectory() as tmp:
    script = os.path.join(tmp, "input")
    trace = os.path.join(tmp, "trace")
    with open(script, "w") as f:
        f.write("80 key Enter\n")
    env = dict(os.environ, KIT_VIDEO="headless", KIT_INPUT=script)
    walls = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([os.path.join(bin_dir, "ticker")], env=env, check=True)
        walls.append(time.perf_counter() - start)
    subprocess.run([os.path.join(bin_dir, "ticker")], env=dict(env, KIT_TRACE=trace), check=True)
    lines = open(trace).read().splitlines()
    frames = sum(1 for l in lines if " # frame " in l)
    virtual = float(lines[-1].split()[0]) * TICK

wall = sorted(walls)[runs // 2]
print(f"ticker headless: {virtual:.3f} s of virtual time in {wall * 1000:.1f} ms of wall time "
      f"(median of {runs} runs): {virtual / wall:.0f} times faster than real time; "
      f"{frames} frames presented")
