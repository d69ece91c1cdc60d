#!/usr/bin/env python3
"""A whole headless ticker run: its wall time beside the virtual time it
covers, its peak resident set, and the frames it presents; beside them, the
same for a process that does nothing (/bin/true), the floor that starting
any process puts under the figures on this machine, and for the same run
recording a 640x480 GIF (KIT_RECORD). The three take turns run by run, so
the machine's load falls on each alike. Prints figures; asserts nothing."""
import argparse
import os
import statistics
import subprocess
import tempfile

TICK = 65536 / 1193182  # seconds


def spawn(bin_dir, runs, argv, env):
    """Runs a program `runs` times from bench_spawn; a run's (wall seconds,
    peak resident set in bytes), each."""
    helper = os.path.join(bin_dir, os.pardir, "bench", "bench_spawn")  # the build's bench/
    out = subprocess.run([helper, str(runs)] + argv, env=env,
                         check=True, capture_output=True, text=True).stdout
    return [(int(ns) / 1e9, int(kb) * 1024) for ns, kb in (l.split() for l in out.splitlines())]


def measure(bin_dir, runs):
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "input")
        trace = os.path.join(tmp, "trace")
        with open(script, "w") as f:
            f.write("80 key Enter\n")
        env = dict(os.environ, KIT_VIDEO="headless", KIT_INPUT=script)
        bin_dir = os.path.abspath(bin_dir)
        ticker = os.path.join(bin_dir, "pelkit-ticker")
        gif = os.path.join(tmp, "run.gif")
        floor, runs_, recorded = [], [], []
        for _ in range(runs):
            floor += [w for w, _ in spawn(bin_dir, 1, ["/bin/true"], env)]
            runs_ += spawn(bin_dir, 1, [ticker], env)
            recorded += spawn(bin_dir, 1, [ticker], dict(env, KIT_RECORD=gif))
        walls, rss = [w for w, _ in runs_], [r for _, r in runs_]
        spawn(bin_dir, 1, [ticker], dict(env, KIT_TRACE=trace))
        with open(trace) as f:
            lines = f.read().splitlines()
    wall = statistics.median(walls)
    virtual = float(lines[-1].split()[0]) * TICK
    return {
        "virtual": virtual,
        "wall": wall,
        "speed": virtual / wall,
        "floor": statistics.median(floor),
        "rss": statistics.median(rss),
        "frames": sum(1 for line in lines if " # frame " in line),
        "record wall": statistics.median(w for w, _ in recorded),
        "record rss": statistics.median(r for _, r in recorded),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", default="build/bin", help="where the programs are")
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    m = measure(args.bin, args.runs)
    print(f"ticker headless: {m['virtual']:.3f} s of virtual time in {m['wall'] * 1000:.1f} ms "
          f"of wall time (median of {args.runs} runs): {m['speed']:.0f} times faster than real "
          f"time; {m['frames']} frames presented; peak RSS {m['rss'] / 1e6:.1f} MB. "
          f"/bin/true takes {m['floor'] * 1000:.1f} ms here "
          f"({m['wall'] / m['floor']:.2f}×). Recording it (KIT_RECORD, 640x480): "
          f"{m['record wall'] * 1000:.1f} ms ({m['record wall'] / m['wall']:.2f}× the plain run), "
          f"peak RSS {m['record rss'] / 1e6:.2f} MB.")


if __name__ == "__main__":
    main()
