#!/usr/bin/env python3
"""The yardstick: a DOS emulator (Debian's dosbox, cycles=auto) running a
small DOS program that does what a DOS program of the ticker's kind does
with its time: bench/dos/tickwait.asm busy-waits on the BIOS tick for 3 s,
then polls the keyboard through INT 16h for 3 s, and ends.

  dosbox_anchor.py [--runs N] [--display :N]

Headless by SDL's dummy video and audio drivers (--display shows it on that
X server instead), always under `timeout`. For each run it prints:
  start       from the process's start to the program's first instruction
  cpu/busy    CPU seconds over wall seconds while it busy-waits
  cpu/poll    the same while it polls the keyboard, and the emulator's
              wake-ups a second then
  pace        the busy phase's wall time over its 55 ticks
  peak RSS    the emulator's resident set at its largest
CPU comes from the threads' nanosecond counters; nothing is asserted.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import e2e_window_x11 as xw  # noqa: E402
TICK = 65536 / 1193182
BUSY_TICKS = POLL_TICKS = 55  # as in tickwait.asm
TIMEOUT_S = 60


class Missing(Exception):
    pass


def build(work):
    for tool in ("dosbox", "nasm", "timeout"):
        if not shutil.which(tool):
            raise Missing(f"{tool} is not installed")
    com = os.path.join(work, "TICKWAIT.COM")
    subprocess.run(["nasm", "-f", "bin", "-o", com, os.path.join(HERE, "dos", "tickwait.asm")],
                   check=True)
    return com


def wait_for(path, limit, proc):
    while not os.path.exists(path):
        if time.monotonic() > limit or proc.poll() is not None:
            raise RuntimeError(f"the DOS program never made {os.path.basename(path)}")
        time.sleep(0.0005)
    return time.monotonic()


def one_run(com, display=None):
    """One emulator run; its figures."""
    with tempfile.TemporaryDirectory() as drive:
        shutil.copy(com, drive)
        env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
        env.update(HOME=drive, SDL_AUDIODRIVER="dummy")
        if display:
            env["DISPLAY"] = display
        else:
            env.pop("DISPLAY", None)
            env["SDL_VIDEODRIVER"] = "dummy"
        # Started as the one command of the emulator's prompt: a batch file
        # started without CALL would never hand back to the `exit`.
        cmd = ["timeout", str(TIMEOUT_S), "dosbox", "-conf", os.path.join(HERE, "dos", "dosbox.conf"),
               "-c", f"MOUNT C {drive}", "-c", "C:", "-c", "TICKWAIT", "-c", "exit"]
        started = time.monotonic()
        proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            limit = started + TIMEOUT_S
            # timeout's child is the emulator.
            pid = None
            while pid is None and time.monotonic() < limit:
                try:
                    with open(f"/proc/{proc.pid}/task/{proc.pid}/children") as f:
                        kids = f.read().split()
                    pid = int(kids[0]) if kids else None
                except FileNotFoundError:
                    break
                if pid is None:
                    time.sleep(0.0005)
            if pid is None:
                raise RuntimeError("dosbox did not start")
            busy = wait_for(os.path.join(drive, "B"), limit, proc)

            def sample(at):
                time.sleep(max(0.0, at - time.monotonic()))
                return (time.monotonic(), *xw.schedstat(pid))

            b0, b1 = sample(busy + 0.5), sample(busy + BUSY_TICKS * TICK - 0.5)
            poll = wait_for(os.path.join(drive, "P"), limit, proc)
            p0, p1 = sample(poll + 0.5), sample(poll + POLL_TICKS * TICK - 0.5)
            # The emulator's peak resident set, just before it ends.
            rss_kb = 0
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        rss_kb = int(line.split()[1])
            proc.wait(TIMEOUT_S)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        return {
            "start": busy - started,
            "cpu/busy": (b1[1] - b0[1]) / (b1[0] - b0[0]),
            "cpu/poll": (p1[1] - p0[1]) / (p1[0] - p0[0]),
            "wakes/poll": (p1[2] - p0[2]) / (p1[0] - p0[0]),
            "pace": (poll - busy) / (BUSY_TICKS * TICK),
            "rss": rss_kb * 1024,
        }


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--display", help="an X display to show the emulator on")
    args = p.parse_args()
    try:
        with tempfile.TemporaryDirectory() as work:
            com = build(work)
            size = os.path.getsize(com)
            results = [one_run(com, args.display) for _ in range(args.runs)]
    except Missing as e:
        print(f"dosbox_anchor: not run: {e}")
        return 0
    where = f"on {args.display}" if args.display else "headless (SDL's dummy drivers)"
    print(f"dosbox, cycles=auto, running the {size}-byte tickwait.com, {args.runs} runs, {where}")
    for i, r in enumerate(results, 1):
        print(f"  run {i}: start {r['start'] * 1000:.0f} ms   cpu/busy {r['cpu/busy']:.4f}"
              f"   cpu/poll {r['cpu/poll']:.4f} ({r['wakes/poll']:.0f} wake-ups/s)"
              f"   pace {r['pace']:.4f}   peak RSS {r['rss'] / 1e6:.1f} MB")
    med = {k: statistics.median(r[k] for r in results) for k in results[0]}
    print(f"  median: start {med['start'] * 1000:.0f} ms, cpu/busy {med['cpu/busy']:.4f}, "
          f"cpu/poll {med['cpu/poll']:.4f}, pace {med['pace']:.4f}, "
          f"peak RSS {med['rss'] / 1e6:.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
