#!/usr/bin/env python3
"""The yardstick: a DOS emulator (Debian's dosbox, cycles=auto) running a
small DOS program that does what a DOS program of the ticker's kind does
with its time: bench/dos/tickwait.asm busy-waits on the BIOS tick for 3 s,
then polls the keyboard through INT 16h for 3 s, then polls it halting
between polls for 3 s, and ends. Beside it, the
same emulator running the DOS build's TICKER.COM, measured while it waits
for its key.

  dosbox_anchor.py [--runs N] [--display :N] [--ticker DIR ...]

Headless by SDL's dummy video and audio drivers (--display shows it on that
X server instead), always under `timeout`. For each run it prints:
  start       from the process's start to the program's first instruction
  cpu/busy    CPU seconds over wall seconds while it busy-waits
  cpu/poll    the same while it polls the keyboard, and the emulator's
              wake-ups a second then
  cpu/halt    the same while it polls halting between polls: the
              emulator's own floor, the cost of its millisecond loop
  pace        the busy phase's wall time over its 55 ticks, from the marks
              the program makes on its drive as the phase begins and ends.
              The phase begins on a tick's edge: counted from wherever in a
              tick the program happens to start, 55 changes of the tick
              count take 54 ticks and the rest of the first, and marks so
              taken read 0.993 (54.6 ticks) of an emulator that keeps time
  peak RSS    the emulator's resident set at its largest
and with --ticker DIR (DIR holding TICKER.COM, and KEYS.COM in DIR/test),
in each run:
  ticker wait the emulator's CPU over wall while TICKER.COM waits for its
              key, and its wake-ups a second, over the busy-waiting
              program's while it polls (both in the same run)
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
BUSY_TICKS = POLL_TICKS = HALT_TICKS = 55  # as in tickwait.asm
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


class Emulator:
    """dosbox under `timeout` with DRIVE as its drive C, running COMMANDS at
    its prompt and then `exit`; pid is the emulator's own process."""

    def __init__(self, drive, commands, display=None):
        env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
        env.update(HOME=drive, SDL_AUDIODRIVER="dummy")
        if display:
            env["DISPLAY"] = display
        else:
            env.pop("DISPLAY", None)
            env["SDL_VIDEODRIVER"] = "dummy"
        # The programs are started as commands of the emulator's prompt: a
        # batch file started without CALL would never hand back to `exit`.
        cmd = ["timeout", str(TIMEOUT_S), "dosbox", "-conf", os.path.join(HERE, "dos", "dosbox.conf"),
               "-c", f"MOUNT C {drive}", "-c", "C:"]
        for c in commands:
            cmd += ["-c", c]
        cmd += ["-c", "exit"]
        self.started = time.monotonic()
        self.limit = self.started + TIMEOUT_S
        self.proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # timeout's child is the emulator.
        self.pid = None
        while self.pid is None and time.monotonic() < self.limit:
            try:
                with open(f"/proc/{self.proc.pid}/task/{self.proc.pid}/children") as f:
                    kids = f.read().split()
                self.pid = int(kids[0]) if kids else None
            except FileNotFoundError:
                break
            if self.pid is None:
                time.sleep(0.0005)
        if self.pid is None:
            self.close()
            raise RuntimeError("dosbox did not start")

    def mark(self, drive, name):
        """When the DOS side made the file NAME on its drive."""
        return wait_for(os.path.join(drive, name), self.limit, self.proc)

    def sample(self, at):
        """(time, CPU seconds, times scheduled) at the moment AT."""
        time.sleep(max(0.0, at - time.monotonic()))
        return (time.monotonic(), *xw.schedstat(self.pid))

    def peak_rss(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        return 0

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def rates(a, b):
    """CPU over wall and wake-ups a second between two samples."""
    return (b[1] - a[1]) / (b[0] - a[0]), (b[2] - a[2]) / (b[0] - a[0])


def one_run(com, display=None):
    """One emulator run of the yardstick; its figures."""
    with tempfile.TemporaryDirectory() as drive:
        shutil.copy(com, drive)
        emu = Emulator(drive, ["TICKWAIT"], display)
        try:
            start = emu.mark(drive, "S")
            busy = emu.mark(drive, "B")
            b0, b1 = emu.sample(busy + 0.5), emu.sample(busy + BUSY_TICKS * TICK - 0.5)
            poll = emu.mark(drive, "P")
            p0, p1 = emu.sample(poll + 0.5), emu.sample(poll + POLL_TICKS * TICK - 0.5)
            halt = emu.mark(drive, "H")
            h0, h1 = emu.sample(halt + 0.5), emu.sample(halt + HALT_TICKS * TICK - 0.5)
            # The emulator's peak resident set, just before it ends.
            rss = emu.peak_rss()
            emu.proc.wait(TIMEOUT_S)
        finally:
            emu.close()
        cpu_poll, wakes_poll = rates(p0, p1)
        cpu_halt, wakes_halt = rates(h0, h1)
        return {
            "start": start - emu.started,
            "cpu/busy": rates(b0, b1)[0],
            "cpu/poll": cpu_poll,
            "wakes/poll": wakes_poll,
            "cpu/halt": cpu_halt,
            "wakes/halt": wakes_halt,
            "pace": (poll - busy) / (BUSY_TICKS * TICK),
            "rss": rss,
        }


# TICKER.COM's key wait: the ticker sets its mode, measures a tick, waits 9
# ticks and scrolls for 64, so it waits for its key from about 75 ticks
# (4.1 s) after it starts. KEYS.COM, started just before it, presses Enter
# KEY_TICKS after its own start; the CPU is measured from WAIT[0] to
# WAIT[1] seconds after the mark the prompt makes just before the ticker.
KEY_TICKS = 200                 # 10.98 s
WAIT = (5.0, 10.0)


def ticker_wait_run(dos_dir):
    """One emulator run of TICKER.COM; its CPU over wall and wake-ups a
    second while it waits for its key."""
    with tempfile.TemporaryDirectory() as drive:
        shutil.copy(os.path.join(dos_dir, "TICKER.COM"), drive)
        shutil.copy(os.path.join(dos_dir, "test", "KEYS.COM"), drive)
        emu = Emulator(drive, [f"KEYS {KEY_TICKS}:1C0D", "ECHO s>S", "TICKER"])
        try:
            start = emu.mark(drive, "S")
            w0, w1 = emu.sample(start + WAIT[0]), emu.sample(start + WAIT[1])
            if emu.proc.wait(TIMEOUT_S) != 0:
                raise RuntimeError(f"dosbox running {dos_dir}/TICKER.COM ended with "
                                   f"status {emu.proc.returncode}")
        finally:
            emu.close()
        cpu, wakes = rates(w0, w1)
        return {"cpu/wait": cpu, "wakes/wait": wakes}


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--display", help="an X display to show the emulator on")
    p.add_argument("--ticker", action="append", default=[], metavar="DIR",
                   help="a folder holding TICKER.COM (and test/KEYS.COM) to measure "
                        "waiting for its key; may be given more than once")
    args = p.parse_args()
    try:
        with tempfile.TemporaryDirectory() as work:
            com = build(work)
            size = os.path.getsize(com)
            results, tickers = [], []
            for _ in range(args.runs):
                results.append(one_run(com, args.display))
                tickers.append([ticker_wait_run(d) for d in args.ticker])
    except Missing as e:
        print(f"dosbox_anchor: not run: {e}")
        return 0
    where = f"on {args.display}" if args.display else "headless (SDL's dummy drivers)"
    print(f"dosbox, cycles=auto, running the {size}-byte tickwait.com, {args.runs} runs, {where}")
    for i, (r, ts) in enumerate(zip(results, tickers), 1):
        print(f"  run {i}: start {r['start'] * 1000:.0f} ms   cpu/busy {r['cpu/busy']:.4f}"
              f"   cpu/poll {r['cpu/poll']:.4f} ({r['wakes/poll']:.0f} wake-ups/s)"
              f"   cpu/halt {r['cpu/halt']:.4f} ({r['wakes/halt']:.0f} wake-ups/s)"
              f"   pace {r['pace']:.4f}   peak RSS {r['rss'] / 1e6:.1f} MB")
        for d, t in zip(args.ticker, ts):
            print(f"         {d}/TICKER.COM waiting for its key: cpu {t['cpu/wait']:.4f}"
                  f" ({t['wakes/wait']:.0f} wake-ups/s), {t['cpu/wait'] / r['cpu/poll']:.3f}"
                  f" of the busy poll's")
    med = {k: statistics.median(r[k] for r in results) for k in results[0]}
    print(f"  median: start {med['start'] * 1000:.0f} ms, cpu/busy {med['cpu/busy']:.4f}, "
          f"cpu/poll {med['cpu/poll']:.4f}, cpu/halt {med['cpu/halt']:.4f} "
          f"({med['cpu/halt'] / med['cpu/poll']:.3f} of the poll's), "
          f"pace {med['pace']:.4f} (from a tick's edge), "
          f"peak RSS {med['rss'] / 1e6:.1f} MB")
    for j, d in enumerate(args.ticker):
        cpu = statistics.median(ts[j]["cpu/wait"] for ts in tickers)
        share = statistics.median(ts[j]["cpu/wait"] / r["cpu/poll"] for r, ts in zip(results, tickers))
        print(f"  median: {d}/TICKER.COM waiting for its key: cpu {cpu:.4f}, "
              f"{share:.3f} of the busy poll's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
