#!/usr/bin/env python3
"""The kit's settings and input script as the real executables take them:
what it refuses before the program starts (status 2, one line that names
what it refused), and the files a run writes, whose failures end it with
status 5 and leave no cut file behind.

Usage: settings_test.py BIN-DIR [unittest arguments]
"""
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

BIN = None
OLD_TRACE = "an old trace\n"
OLD_GIF = b"GIF89a an old recording"
OLD_INDEX = "# an old frame index\n"
MB = 1 << 20


def printable(text):
    return all(0x20 <= ord(c) < 0x7F for c in text)


def snapshot(folder, leave_out=()):
    """Every file, folder and link under folder with what it holds, to show
    that a run touched none of them."""
    seen = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder)
            if rel in leave_out:
                continue
            if os.path.islink(path):
                seen[rel] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                seen[rel] = ("folder",)
            else:
                with open(path, "rb") as f:
                    seen[rel] = ("file", f.read(), os.stat(path).st_ino)
    return seen


class Kit(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.input = os.path.join(self.dir, "in")
        self.trace = os.path.join(self.dir, "trace")

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_program(self, script, settings=None, program="ticker", limit=None, memory=None):
        """Runs a program headless on a script (bytes), with a trace unless
        the settings say otherwise; limit caps the size of a file it writes,
        memory the address space."""
        with open(self.input, "wb") as f:
            f.write(script)
        env = dict(os.environ, KIT_VIDEO="headless", KIT_INPUT=self.input, KIT_TRACE=self.trace)
        env.update({k: v.format(dir=self.dir) for k, v in (settings or {}).items()})

        def cap():
            if limit:
                # A write past the cap fails with EFBIG instead of ending the process.
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            if memory:
                resource.setrlimit(resource.RLIMIT_AS, (memory, memory))

        return subprocess.run([os.path.join(BIN, "pelkit-" + program)], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60,
                              preexec_fn=cap if limit or memory else None)

    def assert_one_line(self, run, words):
        err = run.stderr.decode("latin-1")
        self.assertTrue(err.startswith("kit: ") and err.endswith("\n"), err)
        self.assertEqual(err.count("\n"), 1, err)
        self.assertLess(len(err), 400, err[:400])
        self.assertTrue(printable(err[:-1]), repr(err[:400]))
        for w in words:
            self.assertIn(w.format(dir=self.dir), err)

    def test_bad_settings_and_scripts_are_refused_before_the_program_starts(self):
        os.mkdir(self.path("folder"))
        with open(self.path("file"), "w") as f:
            f.write("not a folder\n")
        os.symlink(self.input, self.path("link"))
        long_line = b"1 key " + b"\x1b[2J\x1b]0;owned\x07" * 100_000 + b"\n"
        # name, script, settings, words the message must hold[, address space]
        cases = [
            ("trace is the input", b"81 key a\n", {"KIT_TRACE": "{dir}/in"},
             ["KIT_TRACE={dir}/in is the same file as KIT_INPUT={dir}/in", "the input script"]),
            ("trace is the input by a link", b"81 key a\n", {"KIT_TRACE": "{dir}/link"},
             ["KIT_TRACE={dir}/link is the same file as KIT_INPUT={dir}/in", "the input script"]),
            ("trace in a missing folder", b"81 key a\n", {"KIT_TRACE": "{dir}/no/trace"},
             ["KIT_TRACE={dir}/no/trace", "No such file"]),
            ("a refused script keeps the old trace", b"1 key NoSuchKey\n", {},
             ["{dir}/in:1:", "key takes"]),
            ("frames into a missing folder", b"81 key a\n", {"KIT_FRAMES": "{dir}/missing/sub"},
             ["KIT_FRAMES={dir}/missing/sub", "no such folder"]),
            ("frames into a file", b"81 key a\n", {"KIT_FRAMES": "{dir}/file"},
             ["KIT_FRAMES={dir}/file", "not a folder"]),
            ("a shot into a missing folder", b"40 shot {dir}/nodir/x.png\n81 key a\n", {},
             ["{dir}/in:1:", "shot {dir}/nodir/x.png", "no such folder"]),
            ("a shot onto a folder", b"81 key a\n82 shot {dir}/folder\n", {},
             ["{dir}/in:2:", "is a directory"]),
            ("a folder as the input", b"", {"KIT_INPUT": "{dir}/folder"},
             ["KIT_INPUT={dir}/folder", "is a directory"]),
            ("a NUL in the tick", b"80\0junk key Enter\n", {}, ["{dir}/in:1:", "NUL"]),
            ("a NUL in a file name", b"40 shot a.png\0/x\n81 key a\n", {}, ["{dir}/in:1:", "NUL"]),
            ("a script over the size limit", b"#" * (8 * MB) + b"\n", {}, ["KIT_INPUT", "8 MB"]),
            ("an endless input", b"", {"KIT_INPUT": "/dev/zero"}, ["KIT_INPUT=/dev/zero", "8 MB"]),
            ("a tick at the bound", b"1573040 key Esc\n", {}, ["{dir}/in:1:", "below 1573040"]),
            ("a tick far beyond it", b"999999999 key Esc\n", {}, ["{dir}/in:1:", "below 1573040"]),
            ("a long line of escape sequences", long_line, {}, ["{dir}/in:1:", "\\x1b[2J"]),
            ("a setting of escape sequences", b"81 key a\n",
             {"KIT_ADAPTER": "\x1b[2J" * 10_000}, ["KIT_ADAPTER=\\x1b[2J"]),
            ("a back-end the build has not", b"81 key a\n", {"KIT_VIDEO": "web"},
             ["KIT_VIDEO=web is not a back-end: use headless or window"]),
            ("frames from the window", b"81 key a\n",
             {"KIT_VIDEO": "window", "KIT_FRAMES": "{dir}/frames"},
             ["KIT_FRAMES needs KIT_VIDEO=headless"]),
            ("frames from the default back-end", b"81 key a\n",
             {"KIT_VIDEO": "", "KIT_FRAMES": "{dir}/frames"},
             ["KIT_FRAMES needs KIT_VIDEO=headless"]),
            ("a recording path of escape sequences", b"81 key a\n",
             {"KIT_RECORD": "/nonexistent/\x1b]0;x\x07.gif"},
             ["KIT_RECORD=/nonexistent/\\x1b]0;x\\x07.gif", "No such file"]),
            ("a recording size of escape sequences", b"81 key a\n",
             {"KIT_RECORD": "{dir}/new.gif", "KIT_RECORD_SIZE": "\x1b[2J"},
             ["KIT_RECORD_SIZE=\\x1b[2J"]),
            ("a scaling it does not know", b"81 key a\n", {"KIT_SCALE": "smooth"},
             ["KIT_SCALE=smooth", "sharp, exact or whole"]),
            # Nothing is opened before every check has passed: an old
            # recording and an old frame index stay as they were.
            ("a refused trace keeps an old recording", b"81 key a\n",
             {"KIT_RECORD": "{dir}/old.gif", "KIT_TRACE": "{dir}/no/trace"},
             ["KIT_TRACE={dir}/no/trace", "No such file"]),
            ("a refused script keeps an old recording and frame index", b"1 key NoSuchKey\n",
             {"KIT_RECORD": "{dir}/old.gif", "KIT_FRAMES": "{dir}/frames"},
             ["{dir}/in:1:", "key takes"]),
            ("a refused recording keeps an old frame index", b"81 key a\n",
             {"KIT_RECORD": "{dir}/no/a.gif", "KIT_FRAMES": "{dir}/frames"},
             ["KIT_RECORD={dir}/no/a.gif", "No such file"]),
            ("a recording onto a folder", b"81 key a\n", {"KIT_RECORD": "{dir}/folder"},
             ["KIT_RECORD={dir}/folder", "Is a directory"]),
            ("a sound recording onto a folder", b"81 key a\n", {"KIT_SOUND_RECORD": "{dir}/folder"},
             ["KIT_SOUND_RECORD={dir}/folder", "Is a directory"]),
            ("a sound recording in a missing folder", b"81 key a\n",
             {"KIT_SOUND_RECORD": "{dir}/no/a.wav"},
             ["KIT_SOUND_RECORD={dir}/no/a.wav", "No such file"]),
        ]
        # The sanitizers' shadow memory needs more address space than any cap.
        with open(os.path.join(BIN, "pelkit-ticker"), "rb") as f:
            sanitized = b"__asan_init" in f.read()
        if not sanitized:
            cases.append(("a script larger than the memory left", b"0 key a\n" * (MB - 1),
                          {}, ["not enough memory to read the input script"], 24 * MB))
        if os.geteuid() != 0:  # root writes into a read-only folder all the same
            os.mkdir(self.path("read-only"), 0o555)
            cases.append(("frames into a read-only folder", b"81 key a\n",
                          {"KIT_FRAMES": "{dir}/read-only"}, ["KIT_FRAMES", "cannot write"]))
            cases.append(("a recording in a read-only folder", b"81 key a\n",
                          {"KIT_RECORD": "{dir}/read-only/a.gif"},
                          ["KIT_RECORD={dir}/read-only/a.gif", "Permission denied"]))
        with open(self.path("old.gif"), "wb") as f:
            f.write(OLD_GIF)
        os.mkdir(self.path("frames"))
        with open(self.path("frames/index.txt"), "w") as f:
            f.write(OLD_INDEX)
        for name, script, settings, words, *memory in cases:
            with self.subTest(name):
                with open(self.trace, "w") as f:
                    f.write(OLD_TRACE)
                before = snapshot(self.dir, leave_out={"in"})
                script = script.replace(b"{dir}", self.dir.encode())
                run = self.run_program(script, settings, memory=memory[0] if memory else None)
                self.assertEqual(run.returncode, 2, run.stderr[:400])
                self.assertEqual(run.stdout, b"")
                self.assert_one_line(run, words)
                with open(self.trace) as f:
                    self.assertEqual(f.read(), OLD_TRACE, "the trace was opened")
                with open(self.input, "rb") as f:
                    self.assertEqual(f.read(), script, "the script was overwritten")
                self.assertEqual(snapshot(self.dir, leave_out={"in"}), before,
                                 "a refused run touched a file")

    def test_files_that_are_one_file_are_refused(self):
        for folder in ("sub", "frames", "frames2"):
            os.mkdir(self.path(folder))
        with open(self.path("frames/index.txt"), "w") as f:
            f.write(OLD_INDEX)
        with open(self.input, "wb") as f:
            f.write(b"")
        os.link(self.input, self.path("hard"))
        os.link(self.input, self.path("frames2/frame-00001.png"))
        os.symlink(self.dir, self.path("alias"))
        os.symlink(self.path("target.gif"), self.path("dangle"))  # to a file not there yet
        key = b"79 key Space\n"
        # name, script, settings, the start of the message
        cases = [
            ("the recording is the input", key, {"KIT_RECORD": "{dir}/in"},
             "KIT_RECORD={dir}/in is the same file as KIT_INPUT={dir}/in; the run would write "
             "over the input script"),
            ("the trace is a hard link of the input", key, {"KIT_TRACE": "{dir}/hard"},
             "KIT_TRACE={dir}/hard is the same file as KIT_INPUT={dir}/in"),
            ("the recording is the trace, neither there yet", key,
             {"KIT_TRACE": "{dir}/x", "KIT_RECORD": "{dir}/x"},
             "KIT_RECORD={dir}/x is the same file as KIT_TRACE={dir}/x; the two would write "
             "over each other"),
            ("in another spelling", key, {"KIT_TRACE": "{dir}/x", "KIT_RECORD": "{dir}/./sub/../x"},
             "KIT_RECORD={dir}/./sub/../x is the same file as KIT_TRACE={dir}/x"),
            ("through a linked folder", key, {"KIT_TRACE": "{dir}/alias/x", "KIT_RECORD": "{dir}/x"},
             "KIT_RECORD={dir}/x is the same file as KIT_TRACE={dir}/alias/x"),
            ("through a link to a file not there yet", key,
             {"KIT_TRACE": "{dir}/target.gif", "KIT_RECORD": "{dir}/dangle"},
             "KIT_RECORD={dir}/dangle is the same file as KIT_TRACE={dir}/target.gif"),
            ("in the window too", b"",
             {"KIT_VIDEO": "window", "KIT_INPUT": "", "KIT_TRACE": "{dir}/x", "KIT_RECORD": "{dir}/x"},
             "KIT_RECORD={dir}/x is the same file as KIT_TRACE={dir}/x"),
            ("a shot of the recording", b"30 shot {dir}/rec.gif\n" + key,
             {"KIT_RECORD": "{dir}/rec.gif"},
             "{dir}/in:1: shot {dir}/rec.gif is the same file as KIT_RECORD={dir}/rec.gif"),
            ("a shot of the script itself", b"5 shot {dir}/in\n" + key, {},
             "{dir}/in:1: shot {dir}/in is the same file as KIT_INPUT={dir}/in"),
            ("a shot of the trace", b"5 shot {dir}/sub/a.png\n7 shot {dir}/sub/../trace\n" + key, {},
             "{dir}/in:2: shot {dir}/sub/../trace is the same file as KIT_TRACE={dir}/trace"),
            ("the trace is the frame index", key,
             {"KIT_FRAMES": "{dir}/frames", "KIT_TRACE": "{dir}/frames/index.txt"},
             "KIT_TRACE={dir}/frames/index.txt is the same file as index.txt in "
             "KIT_FRAMES={dir}/frames; the two would write over each other"),
            ("the recording is a frame still to come", key,
             {"KIT_FRAMES": "{dir}/frames", "KIT_RECORD": "{dir}/alias/frames/frame-00002.png"},
             "KIT_RECORD={dir}/alias/frames/frame-00002.png is the same file as frame-00002.png "
             "in KIT_FRAMES={dir}/frames"),
            ("a shot onto a frame", b"5 shot {dir}/frames/frame-00001.png\n" + key,
             {"KIT_FRAMES": "{dir}/frames"},
             "{dir}/in:1: shot {dir}/frames/frame-00001.png is the same file as frame-00001.png "
             "in KIT_FRAMES={dir}/frames"),
            ("the input is a frame by a hard link", key, {"KIT_FRAMES": "{dir}/frames2"},
             "KIT_INPUT={dir}/in is the same file as frame-00001.png in KIT_FRAMES={dir}/frames2; "
             "the run would write over the input script"),
            # The recorded input script: never over a file the run reads or writes.
            ("the input recorded over the script being read", key,
             {"KIT_INPUT_RECORD": "{dir}/alias/in"},
             "KIT_INPUT_RECORD={dir}/alias/in is the same file as KIT_INPUT={dir}/in; the run "
             "would write over the input script"),
            ("the input recorded over the trace", key, {"KIT_INPUT_RECORD": "{dir}/trace"},
             "KIT_INPUT_RECORD={dir}/trace is the same file as KIT_TRACE={dir}/trace"),
            ("the input recorded over the recording", key,
             {"KIT_RECORD": "{dir}/x", "KIT_INPUT_RECORD": "{dir}/sub/../x"},
             "KIT_INPUT_RECORD={dir}/sub/../x is the same file as KIT_RECORD={dir}/x"),
            ("a shot over the recorded input", b"5 shot {dir}/rec.txt\n" + key,
             {"KIT_INPUT_RECORD": "{dir}/rec.txt"},
             "{dir}/in:1: shot {dir}/rec.txt is the same file as KIT_INPUT_RECORD={dir}/rec.txt"),
            ("the input recorded over the frame index", key,
             {"KIT_FRAMES": "{dir}/frames", "KIT_INPUT_RECORD": "{dir}/frames/index.txt"},
             "KIT_INPUT_RECORD={dir}/frames/index.txt is the same file as index.txt in "
             "KIT_FRAMES={dir}/frames"),
            # The sound recording, the same.
            ("the sound recorded over the script being read", key,
             {"KIT_SOUND_RECORD": "{dir}/alias/in"},
             "KIT_SOUND_RECORD={dir}/alias/in is the same file as KIT_INPUT={dir}/in; the run "
             "would write over the input script"),
            ("the sound recorded over the recorded input", key,
             {"KIT_INPUT_RECORD": "{dir}/x", "KIT_SOUND_RECORD": "{dir}/sub/../x"},
             "KIT_SOUND_RECORD={dir}/sub/../x is the same file as KIT_INPUT_RECORD={dir}/x"),
            ("the sound recorded over a frame", key,
             {"KIT_FRAMES": "{dir}/frames", "KIT_SOUND_RECORD": "{dir}/frames/frame-00001.png"},
             "KIT_SOUND_RECORD={dir}/frames/frame-00001.png is the same file as frame-00001.png "
             "in KIT_FRAMES={dir}/frames"),
            ("the input recorded over the script played in the window", key,
             {"KIT_VIDEO": "window", "KIT_INPUT_RECORD": "{dir}/hard"},
             "KIT_INPUT_RECORD={dir}/hard is the same file as KIT_INPUT={dir}/in"),
        ]
        for name, script, settings, message in cases:
            with self.subTest(name):
                with open(self.trace, "w") as f:
                    f.write(OLD_TRACE)
                script = script.replace(b"{dir}", self.dir.encode())
                with open(self.input, "wb") as f:
                    f.write(script)
                before = snapshot(self.dir)
                run = self.run_program(script, settings)
                self.assertEqual(run.returncode, 2, run.stderr[:400])
                self.assertEqual(run.stdout, b"")
                self.assert_one_line(run, [])
                self.assertTrue(run.stderr.decode().startswith(
                    "kit: " + message.format(dir=self.dir)), run.stderr)
                self.assertEqual(snapshot(self.dir), before, "a refused run touched a file")

    def test_files_that_may_share_a_name(self):
        os.mkdir(self.path("frames"))
        key = b"79 key Space\n"
        # name, script, settings, the files the run leaves
        cases = [
            ("two shots of one file: the later replaces the earlier",
             b"5 shot {dir}/a.png\n40 shot {dir}/a.png\n" + key, {}, ["a.png"]),
            ("the null device for everything", key,
             {"KIT_TRACE": "/dev/null", "KIT_RECORD": "/dev/null"}, []),
            ("a shot in the frames folder under a name of its own",
             b"5 shot {dir}/frames/extra.png\n" + key, {"KIT_FRAMES": "{dir}/frames"},
             ["frames/extra.png"]),
        ]
        for name, script, settings, left in cases:
            with self.subTest(name):
                script = script.replace(b"{dir}", self.dir.encode())
                run = self.run_program(script, dict({"KIT_TRACE": ""}, **settings))
                self.assertEqual(run.returncode, 0, run.stderr[:400])
                self.assertEqual(run.stderr, b"")
                for rel in left:
                    with open(self.path(rel), "rb") as f:
                        self.assertTrue(f.read().startswith(b"\x89PNG"), rel)
                    os.remove(self.path(rel))
                for rel in os.listdir(self.path("frames")):
                    os.remove(os.path.join(self.path("frames"), rel))
                self.assertEqual(sorted(os.listdir(self.dir)), ["frames", "in"])

    def test_a_run_that_shows_no_graphics_writes_no_recording(self):
        ticker_says = b"Required video mode not available on this system.\n"
        # program, adapter, an older file of the name there, what the program says
        cases = [("ticker", "cga", True, ticker_says), ("ticker", "cga", False, ticker_says),
                 ("hotspots", "ega", False, b"This program requires VGA or MCGA graphics.\n")]
        for program, adapter, older, says in cases:
            with self.subTest(program=program, adapter=adapter, older=older):
                gif = self.path("rec.gif")
                if older:
                    with open(gif, "wb") as f:
                        f.write(OLD_GIF)
                run = self.run_program(b"79 key Space\n", {"KIT_ADAPTER": adapter, "KIT_TRACE": "",
                                                          "KIT_RECORD": gif}, program)
                self.assertEqual(run.returncode, 1, run.stderr)  # the program's own status
                self.assertEqual(run.stdout, says)
                self.assert_one_line(run, [f"KIT_RECORD={gif}: not written: the program showed "
                                           "no graphics screen"])
                if older:
                    with open(gif, "rb") as f:
                        self.assertEqual(f.read(), OLD_GIF)
                    os.remove(gif)
                self.assertEqual(os.listdir(self.dir), ["in"])

    def assert_no_cut_files(self, folder):
        for name in os.listdir(folder):
            if name == "index.txt":
                continue
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            self.assertTrue(data.startswith(b"\x89PNG") and data.endswith(b"IEND\xaeB`\x82"), name)

    def test_a_file_the_run_cannot_write_ends_it_with_status_5(self):
        frames = self.path("frames")
        # name, script, settings, program, file size cap, words of the message
        cases = [
            ("trace on a full disk", b"81 key a\n", {"KIT_TRACE": "/dev/full"}, "ticker", None,
             ["KIT_TRACE=/dev/full", "No space left on device"]),
            ("trace over the file size cap", b"81 key a\n", {}, "ticker", 20_000,
             ["KIT_TRACE={dir}/trace", "File too large"]),
            ("a later frame", b"81 key a\n", {"KIT_FRAMES": frames}, "ticker", None,
             ["KIT_FRAMES={dir}/frames: frame-00003.png", "Is a directory"]),
            ("frames over the file size cap", b"0 mouse 250 150\n9 key Esc\n",
             {"KIT_FRAMES": frames, "KIT_TRACE": ""}, "hotspots", 1000,
             ["KIT_FRAMES={dir}/frames: frame-00001.png", "File too large"]),
            ("a shot on a full disk", b"40 shot /dev/full\n81 key a\n", {}, "ticker", None,
             ["{dir}/in:1: shot /dev/full", "No space left on device"]),
            # A recording that could not be written whole leaves no file, and
            # an older one of its name stays as it was.
            ("a recording over the file size cap", b"79 key Space\n",
             {"KIT_RECORD": "{dir}/old.gif", "KIT_TRACE": ""}, "ticker", 20_000,
             ["KIT_RECORD={dir}/old.gif: File too large"]),
            ("a recording of an escaped name over the cap", b"79 key Space\n",
             {"KIT_RECORD": "{dir}/\x1b[2J.gif", "KIT_TRACE": ""}, "ticker", 20_000,
             ["KIT_RECORD={dir}/\\x1b[2J.gif: File too large"]),
            ("a shot over the cap keeps an older picture", b"40 shot {dir}/old.gif\n81 key a\n",
             {"KIT_TRACE": ""}, "ticker", 300, ["{dir}/in:1: shot {dir}/old.gif", "File too large"]),
            # The sound recording, silence included, the same.
            ("a sound recording on a full disk", b"81 key a\n", {"KIT_SOUND_RECORD": "/dev/full"},
             "ticker", None, ["KIT_SOUND_RECORD=/dev/full", "No space left on device"]),
            ("a sound recording over the cap keeps an older file", b"81 key a\n",
             {"KIT_SOUND_RECORD": "{dir}/old.gif", "KIT_TRACE": ""}, "ticker", 20_000,
             ["KIT_SOUND_RECORD={dir}/old.gif: File too large"]),
            # A full disk fails every output: the first one is named, and only it.
            ("every output over the cap", b"79 key Space\n",
             {"KIT_RECORD": "{dir}/r.gif", "KIT_INPUT_RECORD": "{dir}/rec.txt"}, "ticker", 300,
             ["File too large"]),
        ]
        for name, script, settings, program, limit, words in cases:
            with self.subTest(name):
                os.makedirs(os.path.join(frames, "frame-00003.png"), exist_ok=True)
                with open(self.path("old.gif"), "wb") as f:
                    f.write(OLD_GIF)
                run = self.run_program(script.replace(b"{dir}", self.dir.encode()), settings,
                                       program, limit)
                self.assertEqual(run.returncode, 5, run.stderr[:400])
                self.assert_one_line(run, words + ["status 5"])
                os.rmdir(os.path.join(frames, "frame-00003.png"))
                self.assert_no_cut_files(frames)
                for f in os.listdir(frames):
                    os.remove(os.path.join(frames, f))
                with open(self.path("old.gif"), "rb") as f:
                    self.assertEqual(f.read(), OLD_GIF, "the older file was replaced")
                self.assertLessEqual(set(os.listdir(self.dir)), {"in", "trace", "frames", "old.gif"})
        self.assertTrue(os.path.exists("/dev/full"))

    def test_a_run_the_kit_ends_says_why_on_stderr_in_the_trace_and_the_recorded_input(self):
        recorded = self.path("rec.txt")
        # name, KIT_INPUT, what the three say
        cases = [
            ("no input", "", "there is no input (KIT_INPUT is not set) and the program waits "
                             "for input"),
            ("an empty script", "{dir}/in", "the input script has no more events and the "
                                            "program waits for input"),
        ]
        for name, given, why in cases:
            with self.subTest(name):
                run = self.run_program(b"", {"KIT_INPUT": given, "KIT_INPUT_RECORD": recorded})
                self.assertEqual(run.returncode, 3, run.stderr)
                self.assert_one_line(run, [f"kit: {why} (tick "])
                with open(self.trace) as f:
                    self.assertTrue(f.read().endswith(f" # {why}\n"))
                with open(recorded) as f:
                    self.assertTrue(f.read().endswith(f": {why}\n"))

    def test_shots_after_the_end_are_named(self):
        late = self.path("late.png")
        run = self.run_program(f"40 shot {self.path('early.png')}\n81 key a\n200 shot {late}\n".encode())
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assert_one_line(run, ["{dir}/in:3: shot {dir}/late.png not written", "tick 81"])
        self.assertTrue(os.path.exists(self.path("early.png")))
        self.assertFalse(os.path.exists(late))
        with open(self.trace) as f:
            self.assertIn(f"40.000 # shot {self.path('early.png')}\n", f.read())

    # The parser holds the events in 24 bytes each and the text once.
    def test_a_long_script_costs_a_small_multiple_of_its_size(self):
        def peak(script):
            with open(self.input, "wb") as f:
                f.write(script)
            env = dict(os.environ, KIT_VIDEO="headless", KIT_INPUT=self.input)
            p = subprocess.Popen([os.path.join(BIN, "pelkit-ticker")], env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(p.pid, 0)
            p.returncode = os.waitstatus_to_exitcode(status)
            self.assertEqual(p.returncode, 3)  # the script ran out
            return usage.ru_maxrss * 1024

        script = b"0 key a\n" * (MB - 1)
        grown = peak(script) - peak(b"")
        self.assertLess(grown, 5 * len(script), f"{grown} bytes for a script of {len(script)}")


if __name__ == "__main__":
    BIN = sys.argv.pop(1)
    unittest.main()
