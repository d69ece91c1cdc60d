#!/usr/bin/env python3
"""The real hotspots executable, headless: what it prints, how it ends and
which kit calls it makes on the way, read from the kit's trace.

Usage: hotspots_test.py PATH-TO-HOTSPOTS [unittest arguments]
"""
import os
import pty
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None

NO_VGA = "This program requires VGA or MCGA graphics.\n"
NO_MOUSE = "This program requires a mouse.\n"


def calls(trace_text):
    """The kit calls of a trace, without their ticks and the back-end's events."""
    out = []
    for line in trace_text.splitlines():
        call = line.split(" ", 1)[1]
        if not call.startswith("#"):
            out.append(call)
    return out


class HotspotsProgram(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.trace = os.path.join(self.dir.name, "trace")

    def tearDown(self):
        self.dir.cleanup()

    def run_program(self, script="", settings=None, args=()):
        """Runs hotspots headless on a script with a trace; returns the run
        and the kit calls the trace holds."""
        script_path = os.path.join(self.dir.name, "input")
        with open(script_path, "w") as f:
            f.write(script)
        env = dict(os.environ, KIT_VIDEO="headless", KIT_INPUT=script_path, KIT_TRACE=self.trace)
        env.update(settings or {})
        run = subprocess.run([PROGRAM, *args], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=60)
        with open(self.trace) as f:
            return run, calls(f.read())

    def test_without_mode_19_it_says_so_and_leaves_the_mode_alone(self):
        for adapter in ("ega", "cga"):
            with self.subTest(adapter=adapter):
                run, trace = self.run_program(settings={"KIT_ADAPTER": adapter})
                self.assertEqual(run.stdout, NO_VGA)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(trace, ["fg_testmode(19, 0) = 0"])

    def test_without_a_mouse_it_puts_the_mode_back_and_says_so(self):
        run, trace = self.run_program(settings={"KIT_MOUSE": "none"})
        self.assertEqual(run.stdout, NO_MOUSE)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(trace, [
            "fg_testmode(19, 0) = 1",
            "fg_getmode() = 3",
            "fg_setmode(19)",
            "fg_mouseini() = -1",
            "fg_setmode(3)",
            "fg_reset()",
        ])

    def test_without_a_mouse_the_message_comes_after_the_text_screen_is_back(self):
        # On a terminal both the trace and standard output are written a line
        # at a time, so what the terminal receives shows their true order.
        master, slave = pty.openpty()
        env = dict(os.environ, KIT_VIDEO="headless", KIT_MOUSE="none", KIT_TRACE="/dev/stdout")
        proc = subprocess.Popen([PROGRAM], env=env, stdin=subprocess.DEVNULL, stdout=slave,
                                stderr=subprocess.DEVNULL)
        os.close(slave)
        received = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the program has ended and closed the terminal
                break
            if not chunk:
                break
            received += chunk
        os.close(master)
        self.assertEqual(proc.wait(timeout=60), 1)
        lines = received.decode().replace("\r", "").splitlines()
        self.assertEqual(lines[-1] + "\n", NO_MOUSE)
        self.assertEqual(calls("\n".join(lines[:-1]))[-2:], ["fg_setmode(3)", "fg_reset()"])

    def test_esc_ends_it_quietly_back_in_the_text_mode(self):
        run, trace = self.run_program("4 key Esc\n")
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(trace[:4], ["fg_testmode(19, 0) = 1", "fg_getmode() = 3",
                                     "fg_setmode(19)", "fg_mouseini() = 3"])
        # The pointer starts hidden at the centre of the screen, in BLUE.
        self.assertIn('fg_text("I\'m looking at BLUE", 19)', trace)
        self.assertIn("fg_mousepos() = 160, 100, 0", trace)
        # The mode goes back straight after the loop: no hiding of the
        # pointer, no ending of the mouse in between.
        self.assertEqual(trace[-3:], ["fg_intkey() = 27, 0", "fg_setmode(3)", "fg_reset()"])
        self.assertEqual(trace.count("fg_intkey() = 27, 0"), 1)

    def test_arguments_change_nothing(self):
        script = "0 mouse 250 50\n5 mouse 310 120\n7 key q\n9 key Esc\n"
        plain, plain_trace = self.run_program(script)
        given, given_trace = self.run_program(script, args=("-h", "--mouse", "none", "19"))
        self.assertEqual((given.returncode, given.stdout), (plain.returncode, plain.stdout))
        self.assertEqual(given_trace, plain_trace)
        self.assertEqual(plain.returncode, 0, plain.stderr)

    def test_where_no_window_can_be_opened_there_is_no_mode_19(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "KIT_VIDEO")}
        env["SDL_VIDEODRIVER"] = "x11"
        run = subprocess.run([PROGRAM], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, timeout=60)
        if run.returncode == 2 and "no window back-end" in run.stderr:
            self.skipTest("this build has no window back-end")
        self.assertEqual(run.stdout, NO_VGA)
        self.assertEqual(run.returncode, 1, run.stderr)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
