#!/usr/bin/env python3
"""The Windows build's window (kit/win/) end to end: the .exe files of
./dev windows under Wine on a private Xvfb server, looked at and driven
from outside with xdotool, as tests/sdl/window_test.py does the Linux one.

  picture   the ticker's window shows the Linux headless frame at 4:3, sharp and
            exact, also once xdotool resized it, and a key then ends it with 0
  keys      keys typed reach fg_getkey by their position as a PC's BIOS gives
            them (getkeys.exe prints each); the window's own keys reach no
            program; Esc ends it with 0
  mouse     the pointer over hotspots' YELLOW: the strip names it, every pixel as
            the headless run shows it but the pointer's own, in the window, in full
            screen (Alt+Enter) and back; Esc ends it with 0
  close     closing the window (a window manager's close request, or Alt+F4) ends
            the ticker with 0, mid-scroll and while it waits for its key, the
            trace's last line saying so
  idle      a program waiting for a key (getkeys in fg_getkey, the ticker in
            fg_waitkey after its scroll) is not woken at all meanwhile
  sound     the tune in the window: with no audio device, one line of note and
            status 0; through a device that writes what it plays to a file, no
            note and the tune's notes as the headless run's KIT_SOUND_RECORD
            holds them, sample for sample within each note; a program that
            sounds nothing says nothing and opens no device

A Wine prefix of the case's own is made in its temporary folder, with one
wine server kept for the case's one X server. Wine without a window manager
takes about 2 s to destroy a window, so each run ends that much later.
Skipped (77) without wine, Xvfb or xdotool, or without the Windows build.

Usage: window_test.py --windows DIR --bin DIR --examples DIR [--out DIR] CASE
"""

import argparse
import os
import wave
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import e2e_window_x11 as xw  # noqa: E402

SKIP = 77


class Failure(Exception):
    pass


def check(ok, message):
    if not ok:
        raise Failure(message)


class WineOn:
    """A Wine prefix in `folder` whose programs show on X display `display`,
    with one wine server kept while it lasts."""

    def __init__(self, folder, x):
        self.env = x.env(WINEPREFIX=os.path.join(folder, "prefix"), WINEDEBUG="-all",
                         LC_ALL="C.UTF-8",
                         # A crash ends with a status rather than in the debugger; no
                         # .NET or browser engine is asked for while the prefix is made.
                         WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d")
        os.makedirs(self.env["WINEPREFIX"])
        subprocess.run(["wineserver", "-p"], env=self.env, check=True)
        # A server left behind would outlive the prefix.
        try:
            subprocess.run(["wine", "wineboot"], env=self.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except BaseException:
            self.close()
            raise

    def start(self, exe, cwd=None, **env):
        return subprocess.Popen(["wine", exe], env=dict(self.env, **env), cwd=cwd,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        subprocess.run(["wineserver", "-w"], env=self.env)


def finish(proc, timeout=20, what="the program"):
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        raise Failure(f"{what} did not end within {timeout} s; stderr: {err!r}")
    return (proc.returncode & 0xFF, out.decode("utf-8", "replace").replace("\r\n", "\n"),
            err.decode("utf-8", "replace"))


def headless_shot(program, workdir, events):
    """The visual page as a headless run of the Linux program shows it, on a
    script of events in which {shot} names the shot's file."""
    shot = os.path.join(workdir, "headless.png")
    script = os.path.join(workdir, "input.txt")
    with open(script, "w") as f:
        f.write(events.format(shot=shot))
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    env.update(KIT_VIDEO="headless", KIT_INPUT=script)
    r = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, f"the headless {os.path.basename(program)} ended with "
          f"{r.returncode}: {r.stderr}")
    return xw.read_png(shot)


def compare(actual, expected, out, name):
    diff = xw.first_difference(actual, expected)
    if diff is None:
        return None
    os.makedirs(out, exist_ok=True)
    a, e = os.path.join(out, f"{name}-actual.png"), os.path.join(out, f"{name}-expected.png")
    xw.write_png(a, actual)
    if diff[0] == "size":
        return f"{name}: the window is {diff[1]}, expected {diff[2]}; saved {a}"
    xw.write_png(e, expected)
    x, y, got, want = diff
    return f"{name}: pixel ({x}, {y}) is {got}, expected {want}; saved {a} and {e}"


def settle(d, window, expected, out, name, timeout=10.0, keep=None):
    """Reads the window until it shows `expected` (outside `keep`, the
    pointer's place, when given); a failure names the first pixel that
    still differs at the end."""
    end = time.monotonic() + timeout
    while True:
        shot = d.image(window)
        if keep and (shot.width, shot.height) == (expected.width, expected.height):
            shot = xw.masked(shot, expected, keep)
        problem = compare(shot, expected, out, name)
        if problem is None or time.monotonic() > end:
            return problem
        time.sleep(0.1)


def trace_ending(path):
    """The trace's lines from its last comment on, without their ticks: a
    run ended from outside has that comment followed by the call it ended."""
    with open(path, "rb") as f:
        lines = [line.split(" ", 1)[1] for line in f.read().decode("utf-8").splitlines()]
    comments = [i for i, line in enumerate(lines) if line.startswith("# ")]
    return lines[comments[-1]:] if comments else lines[-1:]


def case_picture(args, work, x, wine):
    problems = []
    frame = headless_shot(os.path.join(args.bin, "pelkit-ticker"), work,
                          "100 shot {shot}\n101 key Space\n")
    for scaling in ("sharp", "exact"):
        proc = wine.start(args.exe("ticker"), KIT_SCALE=scaling)
        try:
            window = xw.find_window(x.display, "ticker", timeout=30)
            with xw.XDisplay(x.display) as d:
                w, h = d.size(window)
                # The scroll is over about 4.1 s after the kit starts.
                problems.append(settle(d, window, xw.as_window_shows(frame, w, h, scaling),
                                       args.out, f"{scaling}-window", timeout=15))
                # Resized to 1100x700 the picture drops to 2x (640x480),
                # centred between black bars.
                xw.xdotool(x.display, "windowsize", str(window), "1100", "700")
                problems.append(settle(d, window, xw.as_window_shows(frame, 1100, 700, scaling),
                                       args.out, f"{scaling}-resized"))
            xw.xdotool(x.display, "windowfocus", "--sync", str(window))
            # The picture may be whole before the ticker waits for its key,
            # which forgets the keys typed before: a key until it ends.
            end = time.monotonic() + 20
            while proc.poll() is None and time.monotonic() < end:
                xw.xdotool(x.display, "key", "space")
                time.sleep(0.5)
            status, _, err = finish(proc, what=f"{scaling}: the ticker")
        finally:
            if proc.poll() is None:
                proc.kill()
        check(status == 0, f"{scaling}: a key should end the ticker with 0, it gave {status}: "
                           f"{err}")
    problems = [p for p in problems if p]
    check(not problems, "; ".join(problems))


# xdotool's keys and what fg_getkey answers for each, as a PC's BIOS: a
# character and 0, or 0 and the extended code. The window's own keys
# (Alt+Enter, Ctrl+Alt+S and Ctrl+Alt+R) and the modifiers alone give
# nothing, and are typed among them; the modifiers first, each of the
# right ones on its own, so that one the window took as held would change
# every key after it.
KEYS = (
    ("Shift_R", None), ("Control_R", None), ("Alt_R", None), ("shift", None),
    ("a", (97, 0)), ("shift+a", (65, 0)), ("Shift_R+b", (66, 0)), ("ctrl+a", (1, 0)),
    ("alt+x", (0, 45)), ("1", (49, 0)), ("minus", (45, 0)), ("bracketleft", (91, 0)),
    ("Return", (13, 0)), ("KP_Enter", (13, 0)), ("BackSpace", (8, 0)), ("Tab", (9, 0)),
    ("shift+Tab", (0, 15)), ("space", (32, 0)), ("F1", (0, 59)), ("F10", (0, 68)),
    ("F12", (0, 134)), ("Left", (0, 75)), ("Up", (0, 72)), ("Home", (0, 71)),
    ("Prior", (0, 73)), ("Delete", (0, 83)), ("Insert", (0, 82)), ("ctrl+Right", (0, 116)),
    ("KP_Divide", (47, 0)), ("KP_Multiply", (42, 0)), ("KP_Subtract", (45, 0)),
    ("alt+Return", None), ("alt+Return", None), ("ctrl+alt+s", None), ("ctrl+alt+s", None),
    ("ctrl+alt+r", None), ("ctrl+alt+r", None),
    ("Escape", (27, 0)),
)


def case_keys(args, work, x, wine):
    run_dir = os.path.join(work, "run")
    os.mkdir(run_dir)
    proc = wine.start(args.exe("getkeys"), cwd=run_dir)
    try:
        window = xw.find_window(x.display, "getkeys", timeout=30)
        xw.xdotool(x.display, "windowfocus", "--sync", str(window))
        for keys, _ in KEYS:
            xw.xdotool(x.display, "key", keys)
            time.sleep(0.15)
        status, out, err = finish(proc)
    finally:
        if proc.poll() is None:
            proc.kill()
    check(status == 0, f"Esc should end getkeys with 0, it gave {status}: {err}")
    got = [tuple(map(int, line.split())) for line in out.splitlines()]
    want = [codes for _, codes in KEYS if codes]
    check(got == want, "fg_getkey answered " + ", ".join(
        f"{keys}: {g}" for (keys, _), g in zip([k for k in KEYS if k[1]], got)
        if g != dict(KEYS).get(keys)) + f" ({len(got)} keystrokes, {len(want)} typed)")
    files = sorted(os.listdir(run_dir))
    check(files == ["getkeys-001.gif", "getkeys-001.png", "getkeys-002.png"],
          f"the window's keys should have written two screenshots and a recording, not {files}")


def case_mouse(args, work, x, wine):
    frame = headless_shot(os.path.join(args.bin, "pelkit-hotspots"), work,
                          "0 mouse 250 160\n1 shot {shot}\n2 key Esc\n")
    problems = []
    proc = wine.start(args.exe("hotspots"))
    try:
        window = xw.find_window(x.display, "hotspots", timeout=30)
        xw.xdotool(x.display, "windowfocus", "--sync", str(window))
        with xw.XDisplay(x.display) as d:
            before = d.size(window)
            for name, size in (("window", before), ("fullscreen", (x.width, x.height)),
                               ("windowed", before)):
                if name != "window":
                    xw.xdotool(x.display, "mousemove", "--window", str(window), "1", "1")
                    xw.xdotool(x.display, "key", "alt+Return")
                end = time.monotonic() + 5
                while d.size(window) != size and time.monotonic() < end:
                    time.sleep(0.05)
                w, h = d.size(window)
                if (w, h) != size:
                    problems.append(f"{name}: the window is {w}x{h}, not {size[0]}x{size[1]}")
                    continue
                px, py = xw.window_point(frame, w, h, 250, 160)
                xw.xdotool(x.display, "mousemove", "--window", str(window), str(px), str(py))
                # The pointer's art lies right of and below its hot spot.
                keep = xw.window_rect(frame, w, h, 249, 159, 270, 185)
                problems.append(settle(d, window, xw.as_window_shows(frame, w, h), args.out,
                                       f"mouse-{name}", keep=keep))
        xw.xdotool(x.display, "key", "Escape")
        status, _, err = finish(proc)
    finally:
        if proc.poll() is None:
            proc.kill()
    check(status == 0, f"Esc should end hotspots with 0, it gave {status}: {err}")
    problems = [p for p in problems if p]
    check(not problems, "; ".join(problems))


# Where paint's clicks go, in its 640 by 480 mode: on its canvas, apart.
CLICKS = ((100, 100), (200, 150), (300, 200), (400, 250), (500, 300), (150, 350))


def case_clicks(args, work, x, wine):
    frame = headless_shot(os.path.join(args.examples, "paint"), work, "1 shot {shot}\n2 key Esc\n")
    proc = wine.start(args.exe("paint"))
    try:
        window = xw.find_window(x.display, "paint", timeout=30)
        with xw.XDisplay(x.display) as d:
            w, h = d.size(window)
            at = {p: xw.window_point(frame, w, h, *p) for p in CLICKS}
            away = xw.window_point(frame, w, h, 600, 4)  # over the status strip
            # The canvas is up once its first point shows white.
            end = time.monotonic() + 15
            while d.pixel(window, *at[CLICKS[0]]) != b"\xff\xff\xff":
                check(time.monotonic() < end, "paint's canvas never showed")
                time.sleep(0.05)
            for p in CLICKS:
                xw.xdotool(x.display, "mousemove", "--window", str(window), "--sync",
                           *map(str, at[p]), "click", "1")
                time.sleep(0.15)
            # The pointer away, so that it covers none of the points.
            xw.xdotool(x.display, "mousemove", "--window", str(window), "--sync", *map(str, away))
            end = time.monotonic() + 5
            while True:
                missed = [p for p in CLICKS if d.pixel(window, *at[p]) != b"\0\0\0"]
                if not missed or time.monotonic() > end:
                    break
                time.sleep(0.05)
        check(not missed, f"paint drew no point for the clicks at {missed}")
        xw.xdotool(x.display, "windowfocus", "--sync", str(window))
        xw.xdotool(x.display, "key", "Escape")
        status, _, err = finish(proc)
    finally:
        if proc.poll() is None:
            proc.kill()
    check(status == 0, f"Esc should end paint with 0, it gave {status}: {err}")


def case_close(args, work, x, wine):
    # When (during the scroll, or while it waits for its key) and how.
    for when, how in ((1.0, "request"), (8.0, "request"), (8.0, "alt+F4")):
        trace = os.path.join(work, f"trace-{when}-{how}.txt")
        proc = wine.start(args.exe("ticker"), KIT_TRACE=trace)
        try:
            window = xw.find_window(x.display, "ticker", timeout=30)
            time.sleep(when)
            if how == "request":
                with xw.XDisplay(x.display) as d:
                    d.ask_to_close(window)
            else:
                xw.xdotool(x.display, "windowfocus", "--sync", str(window))
                xw.xdotool(x.display, "key", how)
            status, out, err = finish(proc)
        finally:
            if proc.poll() is None:
                proc.kill()
        when = f"{when} s ({how})"
        check(status == 0, f"closing at {when} gave status {status}: {err}")
        check(out == "", f"closing printed {out!r}")
        check(not xw.windows_named(x.display, "ticker"), "a ticker window is left")
        ending = trace_ending(trace)
        check(ending[0] == "# the window was closed" and
              all(line.endswith(" ended the program") for line in ending[1:]),
              f"closing at {when}: the trace should end saying so, not {ending!r}")


def wakeups(pid):
    """How often the process's threads have gone to sleep and been woken, or
    been switched out: their context switches so far. (Under Wine each of
    the program's waits is a few round trips to the wine server, so only a
    count of none says much.)"""
    n = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        n += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return n


def case_idle(args, work, x, wine):
    span = 3.0
    problems = []
    # program, how long after its window shows it waits for its key
    for program, when in (("getkeys", 1.0), ("ticker", 7.0)):
        proc = wine.start(args.exe(program))
        try:
            window = xw.find_window(x.display, program, timeout=30)
            time.sleep(when)
            # wine becomes the Windows program itself, named after its .exe.
            with open(f"/proc/{proc.pid}/comm") as f:
                name = f.read().strip()
            check(name == f"{program}.exe", f"the process started is {name}, not {program}.exe")
            pid = proc.pid
            before = wakeups(pid)
            time.sleep(span)
            woke = wakeups(pid) - before
            check(proc.poll() is None, f"{program} ended while it waited")
            # A few for whatever the machine does to a sleeping process.
            if woke > 3:
                problems.append(f"{program} woke {woke} times in {span} s of waiting for a key")
            xw.xdotool(x.display, "windowfocus", "--sync", str(window))
            xw.xdotool(x.display, "key", "Escape")
            finish(proc)
        finally:
            if proc.poll() is None:
                proc.kill()
    check(not problems, "; ".join(problems))


def runs_of(samples):
    """[value, length] of each run of equal samples."""
    runs = []
    for v in samples:
        if runs and runs[-1][0] == v:
            runs[-1][1] += 1
        else:
            runs.append([v, 1])
    return runs


def tones(samples):
    """The length of a half period, in samples, of each tone in turn: the
    mean of its halves but the first and last, which a change may cut."""
    groups = []
    for v, n in runs_of(samples):
        if v == 0:
            groups.append(None)
        elif groups and groups[-1] and abs(groups[-1][0] - n) <= 1:
            groups[-1].append(n)
        else:
            groups.append([n])
    return [sum(g[1:-1]) / (len(g) - 2) for g in groups if g and len(g) > 10]


def pcm16(data):
    return [int.from_bytes(data[i:i + 2], "little", signed=True)
            for i in range(0, len(data) - 1, 2)]


def kit_lines(err):
    """The kit's lines on stderr. Wine's own sound driver, over ALSA, says
    what it finds lacking on lines of its own, which no Windows has."""
    return [line for line in err.splitlines() if not line.startswith("ALSA lib ")]


def case_sound(args, work, x, wine):
    # Wine plays the wave output through ALSA: a configuration of the
    # case's own gives it no device, or one that writes the stream to a
    # WAV file of the format the device was opened in (and plays it faster
    # than time: so the notes' lengths are not compared, only their waves).
    none = os.path.join(work, "none.conf")
    with open(none, "w"):
        pass
    played = os.path.join(work, "played.wav")
    to_file = os.path.join(work, "file.conf")
    with open(to_file, "w") as f:
        f.write(f'pcm.!default {{ type file slave.pcm "null" file "{played}" format "wav" }}\n'
                'pcm.null { type null }\n')

    status, _, err = finish(wine.start(args.exe("tune"), ALSA_CONFIG_PATH=none), timeout=40,
                            what="the tune without a device")
    lines = kit_lines(err)
    check(status == 0, f"without a device the tune ended with {status}: {err}")
    check(len(lines) == 1 and lines[0].startswith("kit: no sound: "),
          f"without a device stderr should be one line of note: {lines!r}")

    status, _, err = finish(wine.start(args.exe("tune"), ALSA_CONFIG_PATH=to_file), timeout=40,
                            what="the tune")
    check(status == 0 and not kit_lines(err), f"the tune ended with {status}: {err}")
    check(os.path.exists(played), "the tune opened no device")
    with wave.open(played) as w:
        form = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        samples = pcm16(w.readframes(w.getnframes()))
    check(form == (1, 2, 44100), f"the device was opened for (channels, bytes, rate) {form}")
    check(set(samples) <= {0, 8192, -8192}, "the sound holds more than a square wave's levels")
    record = os.path.join(work, "tune.wav")
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    r = subprocess.run([os.path.join(args.examples, "tune")], capture_output=True, timeout=60,
                       env=dict(env, KIT_VIDEO="headless", KIT_SOUND_RECORD=record))
    check(r.returncode == 0, f"the headless tune ended with {r.returncode}")
    with wave.open(record) as w:
        want = tones(pcm16(w.readframes(w.getnframes())))
    got = tones(samples)
    check(len(got) == len(want) and all(abs(g - w) < 0.1 for g, w in zip(got, want)),
          "the tune's half periods were " + ", ".join(f"{g:.1f}" for g in got) +
          ", headless " + ", ".join(f"{w:.1f}" for w in want))
    os.remove(played)

    # getkeys, ended by Esc, sounds nothing.
    for conf in (none, to_file):
        proc = wine.start(args.exe("getkeys"), cwd=work, ALSA_CONFIG_PATH=conf)
        try:
            window = xw.find_window(x.display, "getkeys", timeout=30)
            xw.xdotool(x.display, "windowfocus", "--sync", str(window))
            xw.xdotool(x.display, "key", "Escape")
            status, _, err = finish(proc)
        finally:
            if proc.poll() is None:
                proc.kill()
        check(status == 0 and err == "", f"getkeys, sounding nothing, ended with {status} "
                                         f"saying {err!r}")
    check(not os.path.exists(played), "getkeys, which sounds nothing, opened a device")


CASES = {"picture": case_picture, "keys": case_keys, "mouse": case_mouse, "clicks": case_clicks,
         "close": case_close, "idle": case_idle, "sound": case_sound}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--windows", required=True, help="the Windows build (./dev windows)")
    ap.add_argument("--bin", required=True, help="the Linux programs, for the headless frames")
    ap.add_argument("--examples", required=True, help="the Linux paint's and tune's folder")
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "win-window-test"))
    ap.add_argument("case", choices=sorted(CASES))
    args = ap.parse_args()
    where = {"getkeys": "tests", "paint": "examples", "tune": "examples"}
    args.exe = lambda name: os.path.join(os.path.abspath(args.windows), where.get(name, "bin"),
                                         name + ".exe")
    for tool in ("wine", "wineserver", "xdotool", "Xvfb"):
        if not shutil.which(tool):
            print(f"window_test: skipped: {tool} is not installed (./dev test installs it)")
            return SKIP
    if not os.path.exists(args.exe("getkeys")):
        print(f"window_test: skipped: no {args.exe('getkeys')} (./dev windows builds it)")
        return SKIP
    try:
        with tempfile.TemporaryDirectory(prefix="win_window_test.") as work, \
                xw.Xvfb(1280, 1024) as x:
            x.width, x.height = 1280, 1024
            wine = WineOn(work, x)
            try:
                CASES[args.case](args, work, x, wine)
            finally:
                wine.close()
    except xw.Missing as e:
        print(f"window_test: skipped: {e}")
        return SKIP
    except Failure as e:
        print(f"window_test {args.case}: {e}")
        return 1
    print(f"window_test {args.case}: every check holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
