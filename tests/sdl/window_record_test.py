#!/usr/bin/env python3
"""Recording in the window ends cleanly however the program ends: the real
program in a real window on a private Xvfb server, recorded with KIT_RECORD
(or with the window's recording key), then ended one way; the GIF must be
whole, with frames, and last no longer than the run.

  window_record_test.py --bin DIR ENDING

ENDING names a row of ENDINGS. Exits 0 when it passes, 1 when it fails, 77
(skipped) when Xvfb or xdotool is missing. It sits with the window
back-end, whose endings it tests; the recordings themselves are
tests/src/gif_recorder_test.cpp's.
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import e2e_window_x11 as xw  # noqa: E402
import gif_file  # noqa: E402

SKIP = 77

# name: (program, when in seconds after the start, how it ends, the status
# the shell sees, recorded by the key rather than KIT_RECORD, or "both": by
# KIT_RECORD=ticker-001.gif and by the key, which must then take the next name)
# The ticker's scroll is over about 4.1 s after its start; then it waits
# for a key. hotspots runs until Esc.
ENDINGS = {
    "key": ("ticker", 6.0, "key space", 0, False),
    "esc": ("hotspots", 2.0, "key Escape", 0, False),
    "close_scrolling": ("ticker", 1.5, "close", 0, False),
    "close_waiting": ("ticker", 6.0, "close", 0, False),
    "sigint": ("ticker", 1.5, signal.SIGINT, 130, False),
    "sigterm": ("ticker", 6.0, signal.SIGTERM, 143, False),
    "sighup": ("hotspots", 1.5, signal.SIGHUP, 129, False),
    "key_recording_close": ("ticker", 2.5, "close", 0, True),
    "key_beside_setting": ("ticker", 2.5, "close", 0, "both"),
}


class Failure(Exception):
    pass


def run(args, name):
    program, when, how, want_status, by_key = ENDINGS[name]
    xw.need_xdotool()
    with tempfile.TemporaryDirectory() as work, xw.Xvfb() as x:
        gif = os.path.join(work, "pelkit-ticker-001.gif" if by_key else "run.gif")
        env = x.env(KIT_RECORD=gif) if by_key in (False, "both") else x.env()
        keyed = "pelkit-ticker-002.gif" if by_key == "both" else "pelkit-ticker-001.gif"
        started = time.monotonic()
        proc = subprocess.Popen([os.path.join(args.bin, "pelkit-" + program)], env=env, cwd=work,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            window = xw.find_window(x.display, "pelkit-" + program)
            xw.xdotool(x.display, "windowfocus", "--sync", str(window))
            if by_key:
                xw.xdotool(x.display, "key", "ctrl+alt+r")
            time.sleep(max(0.0, started + when - time.monotonic()))
            if how == "close":
                with xw.XDisplay(x.display) as d:
                    d.ask_to_close(window)
            elif isinstance(how, str):
                xw.xdotool(x.display, *how.split())
            else:
                proc.send_signal(how)
            try:
                _, err = proc.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                raise Failure(f"{program} did not end within 10 s")
            elapsed = time.monotonic() - started
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        status = xw.shell_status(proc.returncode)
        if status != want_status:
            raise Failure(f"{program} ended with {status}, expected {want_status}: {err!r}")
        recordings = [gif] + ([os.path.join(work, keyed)] if by_key == "both" else [])
        for path in recordings:
            if not os.path.exists(path):
                raise Failure(f"{os.path.basename(path)} was not written; stderr: {err!r}")
            if not gif_file.read(path).complete:
                raise Failure(f"{os.path.basename(path)} is not whole")
        g = gif_file.read(gif)
        if (g.width, g.height) != (640, 480) or not g.delays:
            raise Failure(f"the recording is {g.width}x{g.height} with {len(g.delays)} frames")
        # It began with the first picture, after the start, and ended with the program.
        if not (when - 1.5 <= g.seconds <= elapsed + 0.05):
            raise Failure(f"the recording lasts {g.seconds:.2f} s of a {elapsed:.2f} s run "
                          f"ended at {when} s")
        if by_key and f"recording written to {keyed}" not in err:
            raise Failure(f"the end of the run should say the recording was written: {err!r}")
        print(f"{name}: status {status}, {len(g.delays)} frames, {g.seconds:.2f} s "
              f"of a {elapsed:.2f} s run")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True, help="the folder holding the programs")
    p.add_argument("ending", choices=sorted(ENDINGS))
    args = p.parse_args()
    try:
        run(args, args.ending)
    except xw.Missing as e:
        print(f"SKIP: {e}")
        return SKIP
    except Failure as e:
        print(f"FAIL {args.ending}: {e}")
        return 1
    print(f"PASS {args.ending}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
