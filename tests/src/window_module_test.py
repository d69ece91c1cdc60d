#!/usr/bin/env python3
"""The window back-end is a module the kit loads only when a window is asked
for: the real ticker, with the dynamic loader saying which files it opened.
It tests the loading (kit/src/window_module.cpp), so it needs the module
built, in a build with the window back-end.

Usage: window_module_test.py DIR-OF-TICKER [unittest arguments]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BIN = None
MODULE = "pelkit-window.so"
NO_MODE = "Required video mode not available on this system.\n"


def without_display(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")
           and not k.startswith("KIT_")}
    env.update(extra)
    return env


def loaded_files(program, env, work):
    """Runs the program; returns its run and every file the dynamic loader
    opened for it, dlopen included (LD_DEBUG=files)."""
    log = os.path.join(work, "ld")
    r = subprocess.run([program], env=dict(env, LD_DEBUG="files", LD_DEBUG_OUTPUT=log),
                       capture_output=True, text=True, timeout=60)
    files = set()
    for name in os.listdir(work):
        if name.startswith("ld."):
            with open(os.path.join(work, name)) as f:
                for line in f:
                    if "file=" in line:
                        files.add(line.split("file=", 1)[1].split()[0])
    return r, files


class WindowModule(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.work = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def test_a_headless_run_loads_nothing_of_the_window(self):
        script = os.path.join(self.work, "in.txt")
        with open(script, "w") as f:
            f.write("80 key Enter\n")
        r, files = loaded_files(os.path.join(BIN, "pelkit-ticker"),
                                without_display(KIT_VIDEO="headless", KIT_INPUT=script),
                                self.work)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(any("libc.so" in f for f in files), f"no loader log: {files}")
        window = [f for f in files if "SDL" in f or MODULE in f or "libX11" in f]
        self.assertEqual(window, [])

    def test_a_window_run_loads_the_module_and_sdl(self):
        # No display, so the window cannot open; the module has been loaded
        # and SDL gives its reason.
        r, files = loaded_files(os.path.join(BIN, "pelkit-ticker"), without_display(), self.work)
        self.assertEqual((r.returncode, r.stdout), (1, NO_MODE))
        self.assertTrue(any(f.endswith("/" + MODULE) for f in files), files)
        self.assertTrue(any("libSDL2" in f for f in files), files)
        self.assertIn("DISPLAY", r.stderr)

    def test_a_module_that_cannot_be_used_leaves_no_graphics_mode_and_says_why(self):
        # The kit looks last where it was installed to; a module there
        # would be found whatever this folder holds.
        installed = [s for s in open(os.path.join(BIN, "pelkit-ticker"), "rb").read().split(b"\0")
                     if s.startswith(b"/") and s.endswith(b"/pelkit")]
        if installed and any(os.path.exists(os.path.join(p.decode(errors="replace"), MODULE))
                             for p in installed):
            self.skipTest("a window module is installed, and the kit would find it there")
        libz = next((p for p in ("/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/libz.so.1",
                                 "/lib/libz.so.1") if os.path.exists(p)), None)
        cases = [
            ("missing", None, f"{MODULE} is in none of"),
            ("not a library", b"not an ELF file\n", "cannot be loaded"),
            ("another library", libz, "is not this kit's window back-end"),
        ]
        for name, content, said in cases:
            with self.subTest(name):
                if name == "another library" and not libz:
                    self.skipTest("no libz to stand in for a foreign library")
                folder = tempfile.mkdtemp(dir=self.work)
                program = os.path.join(folder, "ticker")
                shutil.copy(os.path.join(BIN, "pelkit-ticker"), program)
                if isinstance(content, bytes):
                    with open(os.path.join(folder, MODULE), "wb") as f:
                        f.write(content)
                elif content:
                    shutil.copy(content, os.path.join(folder, MODULE))
                r = subprocess.run([program], env=without_display(), capture_output=True,
                                   text=True, timeout=60)
                self.assertEqual((r.returncode, r.stdout), (1, NO_MODE))
                lines = r.stderr.splitlines()
                self.assertEqual(len(lines), 1, r.stderr)
                self.assertIn(said, lines[0])
                self.assertIn("KIT_VIDEO=headless", lines[0])


class FileLibraries(unittest.TestCase):
    """libpng and giflib are loaded only by a run that writes a file of
    theirs (kit/base/loaded_library.h)."""

    def test_each_is_mapped_only_when_a_file_of_its_kind_is_written(self):
        with tempfile.TemporaryDirectory() as work:
            frames = os.path.join(work, "frames")
            os.mkdir(frames)
            cases = [
                # what the run writes, its settings, its script, the libraries mapped
                ("nothing", {}, "80 key Enter\n", set()),
                ("a recording", {"KIT_RECORD": os.path.join(work, "r.gif")}, "80 key Enter\n",
                 {"libgif"}),
                ("a shot", {}, f"20 shot {os.path.join(work, 's.png')}\n80 key Enter\n",
                 {"libpng"}),
                ("frames", {"KIT_FRAMES": frames}, "80 key Enter\n", {"libpng"}),
            ]
            for name, settings, script_text, wanted in cases:
                with self.subTest(name):
                    log = tempfile.mkdtemp(dir=work)
                    script = os.path.join(log, "in.txt")
                    with open(script, "w") as f:
                        f.write(script_text)
                    r, files = loaded_files(
                        os.path.join(BIN, "pelkit-ticker"),
                        without_display(KIT_VIDEO="headless", KIT_INPUT=script, **settings), log)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertTrue(any("libc.so" in f for f in files), f"no loader log: {files}")
                    mapped = {lib for lib in ("libpng", "libgif", "libz")
                              if any(os.path.basename(f).startswith(lib) for f in files)}
                    # libpng brings zlib.
                    self.assertEqual(mapped, wanted | ({"libz"} if "libpng" in wanted else set()))


if __name__ == "__main__":
    BIN = sys.argv.pop(1)
    unittest.main()
