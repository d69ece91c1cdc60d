#!/usr/bin/env python3
"""Installed programs in a real window: each opens its window (named after
the program) on a private Xvfb server, and keystrokes sent to it end it with
status 0. It shows that the program found the kit's window module where the
install put it.

  window_check.py PROGRAM...

Exits 0 when every program passes, 1 when one fails, 77 (skipped) without
Xvfb or xdotool.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_window_x11 as xw  # noqa: E402


def check(program):
    with xw.Xvfb() as x:
        proc = subprocess.Popen([program], env=x.env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            window = None
            end = time.monotonic() + 20
            while window is None:
                if proc.poll() is not None:
                    raise RuntimeError(f"it ended with status {proc.returncode} before a window")
                try:
                    window = xw.find_window(x.display, os.path.basename(program), timeout=0.5)
                except TimeoutError:
                    if time.monotonic() > end:
                        raise
            xw.xdotool(x.display, "windowfocus", "--sync", str(window))
            # Keys until it ends: one that comes while it is still drawing
            # may be discarded by its wait for a key.
            end = time.monotonic() + 30
            while proc.poll() is None and time.monotonic() < end:
                xw.xdotool(x.display, "key", "a")
                time.sleep(0.5)
            out, err = proc.communicate(timeout=10)
        except Exception as e:  # a window that never came, or a program that never ended
            proc.kill()
            out, err = proc.communicate()
            return f"{program}: {e}; it said: {err.strip()}"
        if proc.returncode != 0:
            return f"{program}: ended with status {proc.returncode}: {err.strip()}"
        print(f"{program}: opened its window and ended on a key")
        return None


def main():
    try:
        xw.need_xdotool()
        problems = [p for p in map(check, sys.argv[1:]) if p]
    except xw.Missing as e:
        print(f"window_check: skipped: {e}")
        return 77
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
