#!/usr/bin/env python3
"""What a Windows user downloads (./dev windows), used under Wine in a
prefix of the test's own, as a user would:

  setup   pelkit-VERSION-setup.exe /S installs the programs into Program Files,
          with their Start-menu entries and the entry in the installed programs'
          list; each installed program runs headless on its demonstration script
          with status 0; the uninstaller's /S (which finishes from a copy of
          itself: the test waits for the folder to go) leaves nothing of the
          install behind, files or registry
  kit     the kit for MinGW (pelkit-VERSION-mingw.zip) unpacked, examples/hello
          built from it with the toolchain file it holds as hello.exe and
          hello-cpp.exe, whose headless shots under Wine are the example's
          expected picture

Skipped (77) without wine, or without what ./dev windows makes.

Usage: windows_test.py --windows DIR --src DIR CASE
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

SKIP = 77
PROGRAMS = ("ticker", "hotspots", "form", "paint")
KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\pelkit"


class Failure(Exception):
    pass


def check(ok, message):
    if not ok:
        raise Failure(message)


class Wine:
    """A Wine prefix in `folder`, with one wine server kept while it lasts."""

    def __init__(self, folder):
        self.prefix = os.path.join(folder, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all", LC_ALL="C.UTF-8",
                        WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d")
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        for name in [n for n in self.env if n.startswith("KIT_")]:
            del self.env[name]
        os.makedirs(self.prefix)
        subprocess.run(["wineserver", "-p"], env=self.env, check=True)
        # A server left behind would outlive the prefix.
        try:
            self.run("wineboot")
        except BaseException:
            self.close()
            raise

    def run(self, *command, cwd=None, **env):
        """The command's status and what it said on stderr. Its output goes
        through a file: what Wine starts for it (its services, an
        uninstaller's copy) may hold a pipe open long after it ended."""
        with tempfile.TemporaryFile() as err:
            done = subprocess.run(["wine", *command], env=dict(self.env, **env), cwd=cwd,
                                  stdout=subprocess.DEVNULL, stderr=err, timeout=120)
            err.seek(0)
            return done.returncode & 0xFF, err.read().decode("utf-8", "replace")

    def drive_c(self, *names):
        return os.path.join(self.prefix, "drive_c", *names)

    def files(self):
        """Every file and folder below drive C:, but the system's own
        temporary folders and Wine's own."""
        found = set()
        for here, dirs, names in os.walk(self.drive_c()):
            rel = os.path.relpath(here, self.drive_c())
            if rel.split(os.sep)[0] == "windows" or "Temp" in rel.split(os.sep):
                continue
            found.update(os.path.join(rel, n) for n in dirs + names)
        return found

    def has_key(self, key):
        return self.run("reg", "query", key)[0] == 0

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        subprocess.run(["wineserver", "-w"], env=self.env)


def case_setup(args, work, wine):
    setup = args.built("pelkit-*-setup.exe")
    before = wine.files()
    status, err = wine.run(setup, "/S")
    check(status == 0, f"the installer ended with {status}: {err}")
    folder = wine.drive_c("Program Files", "pelkit")
    installed = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    want = sorted([p + ".exe" for p in PROGRAMS] + ["LICENSE", "README.md", "uninstall.exe"])
    check(installed == want, f"Program Files\\pelkit holds {installed}, not {want}")
    menu = wine.drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "pelkit")
    entries = sorted(os.listdir(menu)) if os.path.isdir(menu) else []
    want = sorted(["Ticker.lnk", "Hotspots.lnk", "Form.lnk", "Paint.lnk", "Uninstall pelkit.lnk"])
    check(entries == want, f"the Start menu's pelkit folder holds {entries}, not {want}")
    status, _ = wine.run("reg", "query", KEY, "/v", "UninstallString")
    check(status == 0, "the installed programs' list has no entry for pelkit")

    for program in PROGRAMS:
        script = os.path.join(work, program + ".txt")
        shutil.copy(os.path.join(args.src, "docs", "demo", program + ".txt"), script)
        env = dict(KIT_VIDEO="headless", KIT_INPUT=script)
        if program == "paint":
            env["KIT_ADAPTER"] = "ega"  # the screen its demonstration is laid out for
        status, err = wine.run(os.path.join(folder, program + ".exe"), cwd=work, **env)
        check(status == 0, f"the installed {program}.exe ended with {status}: {err}")

    status, err = wine.run(os.path.join(folder, "uninstall.exe"), "/S")
    check(status == 0, f"the uninstaller ended with {status}: {err}")
    # The uninstaller goes on from a copy of itself after it has returned,
    # removing the folder, then the Start menu's entries, then its key.
    def finished():
        return (not os.path.exists(folder) and not (wine.files() - before)
                and not wine.has_key(KEY))
    end = time.monotonic() + 60
    while not finished() and time.monotonic() < end:
        time.sleep(0.2)
    check(not os.path.exists(folder), "Program Files\\pelkit is still there a minute on")
    left = sorted(wine.files() - before)
    check(not left, f"the uninstaller left {left}")
    check(not wine.has_key(KEY), "the installed programs' list still names pelkit")


def case_kit(args, work, wine):
    kit = args.built("pelkit-*-mingw.zip")
    with zipfile.ZipFile(kit) as z:
        z.extractall(work)
    prefix = glob.glob(os.path.join(work, "pelkit-*-mingw"))[0]
    example = os.path.join(prefix, "share", "doc", "pelkit", "examples", "hello")
    build = os.path.join(work, "hello")
    toolchain = os.path.join(prefix, "lib", "cmake", "pelkit", "mingw-toolchain.cmake")
    for command in (["cmake", "-S", example, "-B", build, f"-DCMAKE_TOOLCHAIN_FILE={toolchain}"],
                    ["cmake", "--build", build]):
        done = subprocess.run(command, capture_output=True, text=True, timeout=600)
        check(done.returncode == 0, f"{' '.join(command[:2])} failed: {done.stdout}{done.stderr}")
    script = os.path.join(work, "in.txt")
    with open(script, "w") as f:
        f.write("5 shot shot.png\n6 key Esc\n")
    for program in ("hello", "hello-cpp"):
        run = os.path.join(work, "run-" + program)
        os.mkdir(run)
        status, err = wine.run(os.path.join(build, program + ".exe"), cwd=run,
                               KIT_VIDEO="headless", KIT_INPUT=script)
        check(status == 0, f"{program}.exe ended with {status}: {err}")
        done = subprocess.run(["compare", "-metric", "AE", os.path.join(run, "shot.png"),
                               os.path.join(example, "expected.png"), "null:"],
                              capture_output=True, text=True)
        check(done.stderr.strip() == "0",
              f"{program}.exe's shot differs from expected.png in {done.stderr.strip()} pixels")


CASES = {"setup": case_setup, "kit": case_kit}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--windows", required=True, help="the Windows build (./dev windows)")
    ap.add_argument("--src", required=True)
    ap.add_argument("case", choices=sorted(CASES))
    args = ap.parse_args()
    if not shutil.which("wine") or not shutil.which("wineserver"):
        print("windows_test: skipped: there is no wine (./dev test installs it)")
        return SKIP
    if args.case == "kit" and not shutil.which("x86_64-w64-mingw32-g++-posix"):
        print("windows_test: skipped: there is no MinGW compiler (./dev windows installs it)")
        return SKIP
    pattern = {"setup": "pelkit-*-setup.exe", "kit": "pelkit-*-mingw.zip"}[args.case]
    found = sorted(glob.glob(os.path.join(os.path.abspath(args.windows), pattern)))
    if not found:
        print(f"windows_test: skipped: no {pattern} in {args.windows} (./dev windows makes it)")
        return SKIP
    args.built = lambda _: found[-1]
    try:
        with tempfile.TemporaryDirectory(prefix="windows_test.") as work:
            wine = Wine(work)
            try:
                CASES[args.case](args, work, wine)
            finally:
                wine.close()
    except Failure as e:
        print(f"windows_test {args.case}: {e}")
        return 1
    print(f"windows_test {args.case}: every check holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
