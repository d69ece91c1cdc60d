#!/usr/bin/env python3
"""A whole headless ticker run: its wall time beside the virtual time it
covers, its peak resident set, and the frames it presents; beside them, the
same for a process that does nothing (/bin/true), the floor that starting
any process puts under the figures on this machine, and for the same run
recording a 640x480 GIF (KIT_RECORD), at sharp and at exact scaling. Beside
them stand their floors: bench_floor_headless, the ticker's job written as a
bare C program linked as the programs are, and bench_floor_gif, giflib
encoding the frames of the recording just made, the same bytes out, timed
inside it. All take turns run by run, so the machine's load falls on each
alike. Prints figures; asserts nothing."""
import argparse
import os
import statistics
import subprocess
import tempfile

TICK = 65536 / 1193182  # seconds


def bench_program(bin_dir, name):
    return os.path.join(bin_dir, os.pardir, "bench", name)  # the build's bench/


def gif_floor(bin_dir, gif):
    """giflib's time to encode the frames of `gif` again, in seconds; None
    without the floor program, and an error when its bytes differ."""
    floor = bench_program(bin_dir, "bench_floor_gif")
    if not os.path.exists(floor):
        return None
    ns, same = subprocess.run([floor, gif], check=True, capture_output=True,
                              text=True).stdout.split()
    if same != "same":
        raise RuntimeError(f"bench_floor_gif's bytes are not the recording's ({gif})")
    return int(ns) / 1e9


def spawn(bin_dir, runs, argv, env):
    """Runs a program `runs` times from bench_spawn; a run's (wall seconds,
    peak resident set in bytes), each."""
    helper = bench_program(bin_dir, "bench_spawn")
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
        program = [bench_program(bin_dir, "bench_floor_headless")]
        floor, runs_, recorded, bare = [], [], [], []
        exact, gif_sharp, gif_exact = [], [], []
        for _ in range(runs):
            floor += [w for w, _ in spawn(bin_dir, 1, ["/bin/true"], env)]
            runs_ += spawn(bin_dir, 1, [ticker], env)
            bare += [w for w, _ in spawn(bin_dir, 1, program, env)]
            recorded += spawn(bin_dir, 1, [ticker], dict(env, KIT_RECORD=gif))
            gif_sharp.append(gif_floor(bin_dir, gif))
            exact += [w for w, _ in spawn(bin_dir, 1, [ticker], dict(env, KIT_RECORD=gif,
                                                                       KIT_SCALE="exact"))]
            gif_exact.append(gif_floor(bin_dir, gif))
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
        "exact wall": statistics.median(exact),
        "bare": statistics.median(bare),
        # Run by run: each run's figure over its floor's in the same turn.
        "over bare": statistics.median(w / b for w, b in zip(walls, bare)),
        "extra sharp": statistics.median(r - w for (r, _), w in zip(recorded, walls)),
        "extra exact": statistics.median(e - w for e, w in zip(exact, walls)),
        "giflib sharp": None if None in gif_sharp else statistics.median(gif_sharp),
        "giflib exact": None if None in gif_exact else statistics.median(gif_exact),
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
    print(f"Its floor, the same job as a bare C program: {m['bare'] * 1000:.2f} ms "
          f"(the ticker {m['over bare']:.2f}× that).")
    if m["giflib sharp"] is not None:
        print(f"The recording's extra time over the plain run: {m['extra sharp'] * 1000:.2f} ms at "
              f"sharp, {m['extra exact'] * 1000:.2f} ms at exact; giflib encoding the same frames: "
              f"{m['giflib sharp'] * 1000:.2f} ms / {m['giflib exact'] * 1000:.2f} ms "
              f"({m['extra sharp'] / m['giflib sharp']:.2f}× / "
              f"{m['extra exact'] / m['giflib exact']:.2f}×).")


if __name__ == "__main__":
    main()
