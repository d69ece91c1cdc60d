#!/usr/bin/env python3
"""The Windows programs (./dev windows) under Wine against the Linux build.

Each case runs a program headless on its demonstration script twice, as
the Linux executable and as the .exe under Wine, and holds that the two
give the same frames pixel for pixel, the same frame index (ticks and
milliseconds), the same trace, the same recording (KIT_RECORD: its frames'
pixels and delays, and its loop) and the same status:

  ticker, hotspots, form, paint   the program's demonstration
  unicode                         ticker with its script, its frames folder and
                                  its trace under names in Cyrillic and Greek,
                                  spelled for Windows (Z:\\...\\...)
  sigint                          Ctrl+C (SIGINT, which Wine hands the console's
                                  handler) while the test program c_endings.exe
                                  is busy outside the kit and inside one long
                                  call: status 130, the trace, the recording and
                                  the recorded input whole and ending with it,
                                  no part left
  platform                        the platform's own test (tests/platform/) built
                                  for Windows, over windows.cpp
  images                          the slide viewer over PNG and GIF files made on
                                  Linux from its sample slides (indexed, true
                                  colour, 16-bit with alpha, interlaced) and bad
                                  ones (cut short, not a picture, too large), in
                                  256 colours with each file's palette and in 16
                                  with the nearest colours; and c_images, which
                                  saves a rectangle as GIF, PNG and PCX files and
                                  shows them back (the same files' pixels), then
                                  shows grey PNG files of 1, 8 and 16 bits, a GIF
                                  whose second frame is broken, and bad files
                                  (no colour table, no width, a damaged chunk, a
                                  folder, no file at all)

Text files (the trace, the frame index) end their lines as the system's text
files do, CR LF on Windows; the PNG files' bytes are the system encoder's,
so only their pixels are compared, and a recording's bytes may be another
LZW coder's (this Wine's gives giflib's, byte for byte). A Wine prefix of the test's own is made
in its temporary folder with one wine server kept for the whole case.
Skipped (77) without wine or without the Windows build.

Usage: wine_test.py --windows DIR --bin DIR --examples DIR --tests DIR --src DIR CASE
"""

import argparse
import filecmp
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gif_file  # noqa: E402

PROGRAMS = ("ticker", "hotspots", "form", "paint")


def read_png(path):
    """A PNG file's pixels as rows of (r, g, b), for the colour types the
    encoders write: palette (any bit depth) and 8-bit RGB."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    if interlace or (colour, depth) not in ((3, 1), (3, 2), (3, 4), (3, 8), (2, 8)):
        raise ValueError(f"{path}: colour type {colour}, depth {depth}, interlace {interlace}")
    raw = zlib.decompress(idat)
    bpp = 3 if colour == 2 else 1  # bytes a pixel for the filters' neighbour
    stride = (width * depth * (3 if colour == 2 else 1) + 7) // 8
    rows, above = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = above[i], above[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        above = line
        if colour == 2:
            rows.append([tuple(line[3 * x:3 * x + 3]) for x in range(width)])
        else:
            per = 8 // depth
            index = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1)
                     for x in range(width)]
            rows.append([palette[i] for i in index])
    return rows


class Wine:
    """A Wine prefix in `folder`, with one wine server kept while it lasts."""

    def __init__(self, folder):
        self.env = dict(os.environ, WINEPREFIX=os.path.join(folder, "prefix"), WINEDEBUG="-all",
                        LC_ALL="C.UTF-8",
                        # A crash ends with a status rather than in the debugger; no
                        # .NET or browser engine is asked for while the prefix is made.
                        WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d")
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        os.makedirs(self.env["WINEPREFIX"])
        subprocess.run(["wineserver", "-p"], env=self.env, check=True)
        subprocess.run(["wine", "wineboot"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        subprocess.run(["wineserver", "-w"], env=self.env)


def run(command, env, cwd):
    done = subprocess.run(command, env=env, cwd=cwd, capture_output=True, timeout=120)
    return done.returncode & 0xFF, done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")


def text(path):
    with open(path, "rb") as f:
        return f.read().replace(b"\r\n", b"\n").decode("utf-8")


LOOP = b"NETSCAPE2.0\x03\x01\x00\x00"  # the looping extension: for ever


def recording_fault(linux, windows):
    """How the Windows run's recording differs from the Linux run's, or None."""
    if filecmp.cmp(linux, windows, shallow=False):
        return None
    a, b = gif_file.read(linux), gif_file.read(windows)
    if not b.complete:
        return f"the recording is not whole ({b.problem})"
    if (a.width, a.height, a.delays) != (b.width, b.height, b.delays):
        return "the recordings' sizes or frames' delays differ"
    with open(windows, "rb") as f:
        if LOOP not in f.read():
            return "the recording does not loop"
    # Each frame as shown, over the ones before.
    shown = [subprocess.run(["convert", path, "-coalesce", "rgb:-"], capture_output=True,
                            check=True).stdout for path in (linux, windows)]
    return None if shown[0] == shown[1] else "the recordings' frames differ"


def compare(name, linux, windows, faults):
    """The two runs' outputs (folders holding trace.txt, rec.gif and frames/)."""
    if problem := recording_fault(os.path.join(linux, "rec.gif"),
                                  os.path.join(windows, "rec.gif")):
        faults.append(f"{name}: {problem}")
    if text(os.path.join(linux, "trace.txt")) != text(os.path.join(windows, "trace.txt")):
        faults.append(f"{name}: the traces differ")
    index_l = text(os.path.join(linux, "frames", "index.txt"))
    index_w = text(os.path.join(windows, "frames", "index.txt"))
    if index_l != index_w:
        faults.append(f"{name}: the frame indexes (ticks, times) differ")
    files = sorted(os.listdir(os.path.join(linux, "frames")))
    if files != sorted(os.listdir(os.path.join(windows, "frames"))):
        faults.append(f"{name}: the frames folders hold other files")
        return
    for f in files:
        a, b = os.path.join(linux, "frames", f), os.path.join(windows, "frames", f)
        same = filecmp.cmp(a, b, shallow=False)
        if f.endswith(".png") and not same and read_png(a) != read_png(b):
            faults.append(f"{name}: {f} differs")


def interrupted(wine, exe, tmp, argument, ready):
    """What is wrong with a run of c_endings.exe ended by SIGINT, or None."""
    folder = os.path.join(tmp, "sigint-" + argument)
    os.mkdir(folder)
    env = dict(wine.env, KIT_VIDEO="headless", KIT_TRACE="t.txt", KIT_RECORD="r.gif",
               KIT_INPUT_RECORD="rec.txt")
    proc = subprocess.Popen(["wine", exe, argument], env=env, cwd=folder, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    try:
        said = proc.stdout.readline().decode().rstrip("\r\n")
        if said != ready:
            proc.kill()
            proc.communicate()
            return f"it said {said!r}, not {ready!r}"
        proc.send_signal(signal.SIGINT)
        _, err = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return "still running a minute after Ctrl+C"
    problems = []
    if proc.returncode != 130:
        problems.append(f"status {proc.returncode}, not 130")
    if err:
        problems.append(f"stderr {err!r}")
    trace = text(os.path.join(folder, "t.txt")).splitlines()
    if not trace or not trace[-1].endswith(" # ended by SIGINT"):
        problems.append(f"the trace ends {trace[-1:]!r}")
    recorded = text(os.path.join(folder, "rec.txt")).splitlines()
    if not recorded or not recorded[-1].endswith(": ended by SIGINT"):
        problems.append(f"the recorded input ends {recorded[-1:]!r}")
    if not os.path.exists(os.path.join(folder, "r.gif")) or \
            not gif_file.read(os.path.join(folder, "r.gif")).complete:
        problems.append("the recording is missing or cut")
    left = [n for n in os.listdir(folder) if n.endswith(".part")]
    if left:
        problems.append(f"parts left: {left}")
    return "; ".join(problems) or None


# The image case's files, SLIDEn.EXT made from the sample slide named, by
# ImageMagick's options; None for a file made here.
IMAGE_SLIDES = (
    ("SLIDE1.PNG", "SLIDE1.PCX", ["PNG8:"]),
    ("SLIDE2.GIF", "SLIDE2.PCX", []),
    ("SLIDE3.PNG", "SLIDE3.PCX", ["-interlace", "PNG", "PNG24:"]),
    ("SLIDE4.GIF", "SLIDE4.PCX", ["-interlace", "GIF"]),
    ("SLIDE5.PNG", "SLIDE2.PCX", ["-alpha", "on", "PNG64:"]),
    ("SLIDE6.GIF", None, None),  # SLIDE2.GIF cut short
    ("SLIDE7.PNG", None, None),  # SLIDE1.PNG cut short
    ("SLIDE8.GIF", None, None),  # not a picture
    ("SLIDE9.PNG", None, None),  # a header of 5000 by 10
)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def make_image_slides(folder, slides):
    for name, source, options in IMAGE_SLIDES:
        if source:
            *flags, prefix = options if options and options[-1].endswith(":") else (*options, "")
            subprocess.run(["convert", os.path.join(slides, source), *flags,
                            prefix + os.path.join(folder, name)], check=True)

    def cut(name, of):
        with open(os.path.join(folder, of), "rb") as f:
            data = f.read()
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data[:len(data) * 3 // 5])
    cut("SLIDE6.GIF", "SLIDE2.GIF")
    cut("SLIDE7.PNG", "SLIDE1.PNG")
    with open(os.path.join(folder, "SLIDE8.GIF"), "w") as f:
        f.write("a note, not a picture\n")
    with open(os.path.join(folder, "SLIDE9.PNG"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 5000, 10, 8,
                                                                         2, 0, 0, 0)) +
                png_chunk(b"IDAT", zlib.compress(b"\0" * 15001)) + png_chunk(b"IEND", b""))


def images_case(wine, args, tmp, faults):
    """The slide viewer on both sides over the same image files."""
    files = os.path.join(tmp, "files")
    os.mkdir(files)
    make_image_slides(files, os.path.join(args.src, "examples", "slides"))
    script = os.path.join(tmp, "script.txt")
    with open(script, "w") as f:
        f.write("".join(f"{20 * (n + 1)} key Right\n" for n in range(9)) + "210 key Esc\n")
    sides = (("linux", [os.path.join(args.examples, "slides")]),
             ("windows", ["wine", os.path.join(args.windows, "examples", "slides.exe")]))
    for adapter in ("vga", "ega"):
        outcome = {}
        for side, command in sides:
            out = os.path.join(tmp, f"{adapter}-{side}")
            os.makedirs(os.path.join(out, "frames"))
            env = dict(wine.env, KIT_VIDEO="headless", KIT_ADAPTER=adapter, KIT_INPUT=script,
                       KIT_FRAMES=os.path.join(out, "frames"),
                       KIT_TRACE=os.path.join(out, "trace.txt"),
                       KIT_RECORD=os.path.join(out, "rec.gif"))
            outcome[side] = run(command, env, files)
        if outcome["linux"] != outcome["windows"]:
            faults.append(f"images on {adapter}: status and messages {outcome['linux']} on "
                          f"Linux, {outcome['windows']} under Wine")
        compare(f"images on {adapter}", os.path.join(tmp, f"{adapter}-linux"),
                os.path.join(tmp, f"{adapter}-windows"), faults)
    saves_case(wine, args, tmp, faults)


def tiny_gif(width, table):
    """A GIF file of one picture of width by 1 pixels, with a global colour
    table of two entries or none."""
    screen = struct.pack("<6sHHBBB", b"GIF89a", width, 1, 0x80 if table else 0, 0, 0)
    return (screen + (b"\0\0\0\xff\xff\xff" if table else b"") +
            struct.pack("<BHHHHB", 0x2C, 0, 0, width, 1, 0) + b"\x02\x02\x44\x01\x00\x3b")


def make_shown_files(folder, slides):
    """The files c_images shows after its own: their names, in order."""
    for name, options in (("GREY1.PNG", ["-type", "Bilevel", "PNG:"]),
                          ("GREY8.PNG", ["-colorspace", "Gray", "PNG:"]),
                          ("GREY16.PNG", ["-colorspace", "Gray", "-depth", "16", "PNG:"]),
                          ("TWO.GIF", ["GIF:"]), ("DAMAGED.PNG", ["PNG8:"])):
        subprocess.run(["convert", os.path.join(slides, "SLIDE3.PCX"), *options[:-1],
                        options[-1] + os.path.join(folder, name)], check=True)
    with open(os.path.join(folder, "TWO.GIF"), "rb") as f:
        gif = f.read()
    # A second picture whose data is no LZW code: Linux reads the first alone.
    with open(os.path.join(folder, "TWO.GIF"), "wb") as f:
        f.write(gif[:-1] + struct.pack("<BHHHHB", 0x2C, 0, 0, 8, 8, 0) +
                b"\x02\x04\xff\xff\xff\xff\x00\x3b")
    with open(os.path.join(folder, "DAMAGED.PNG"), "r+b") as f:
        png = f.read()
        at = png.index(b"IDAT") + 40  # a byte of the image data, its checksum left as it was
        f.seek(at)
        f.write(bytes([png[at] ^ 0x55]))
    for name, data in (("NOTABLE.GIF", tiny_gif(1, False)), ("ZERO.GIF", tiny_gif(0, True))):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    os.mkdir(os.path.join(folder, "FOLDER.GIF"))
    return ["GREY1.PNG", "GREY8.PNG", "GREY16.PNG", "TWO.GIF", "DAMAGED.PNG", "NOTABLE.GIF",
            "ZERO.GIF", "FOLDER.GIF", "NOSUCH.PNG"]


def saves_case(wine, args, tmp, faults):
    """c_images on both sides: what it says, its frames, and the files it saved."""
    files = os.path.join(tmp, "shown")
    os.mkdir(files)
    shown = make_shown_files(files, os.path.join(args.src, "examples", "slides"))
    said = {}
    for side, command in (("linux", [os.path.join(args.tests, "c_images")]),
                          ("windows", ["wine", os.path.join(args.windows, "tests",
                                                            "c_images.exe")])):
        out = os.path.join(tmp, "saves-" + side)
        shutil.copytree(files, out)
        os.makedirs(os.path.join(out, "frames"))
        env = dict(wine.env, KIT_VIDEO="headless", KIT_FRAMES=os.path.join(out, "frames"),
                   KIT_TRACE=os.path.join(out, "trace.txt"),
                   KIT_RECORD=os.path.join(out, "rec.gif"))
        done = subprocess.run(command + shown, env=env, cwd=out, capture_output=True,
                              timeout=120)
        said[side] = (done.returncode & 0xFF, done.stdout.replace(b"\r\n", b"\n"), done.stderr)
    if said["linux"] != said["windows"]:
        faults.append(f"saves: {said['linux']} on Linux, {said['windows']} under Wine")
    compare("saves", os.path.join(tmp, "saves-linux"), os.path.join(tmp, "saves-windows"), faults)
    linux, windows = (os.path.join(tmp, "saves-" + side) for side in ("linux", "windows"))
    for name, pixels in (("SAVED.GIF", lambda p: subprocess.run(["convert", p, "rgb:-"],
                                                                 capture_output=True,
                                                                 check=True).stdout),
                         ("SAVED.PNG", read_png),
                         ("SAVED.PCX", lambda p: open(p, "rb").read())):
        a, b = os.path.join(linux, name), os.path.join(windows, name)
        if not os.path.exists(b):
            faults.append(f"saves: no {name} under Wine")
        elif pixels(a) != pixels(b):
            faults.append(f"saves: {name} differs")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--windows", required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--examples", required=True)
    ap.add_argument("--tests", default="")
    ap.add_argument("--src", required=True)
    ap.add_argument("case")
    args = ap.parse_args()
    for name in ("windows", "bin", "examples", "tests", "src"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    if not shutil.which("wine") or not shutil.which("wineserver"):
        print("wine_test: skipped: there is no wine (./dev test installs it)")
        return 77
    program = {"unicode": "ticker", "sigint": "c_endings", "platform": "platform_test",
               "images": "slides"}.get(args.case, args.case)
    where = {"paint": "examples", "slides": "examples", "c_endings": "tests",
             "platform_test": "tests"}.get(program, "bin")
    exe = os.path.join(args.windows, where, program + ".exe")
    if not os.path.exists(exe):
        print(f"wine_test: skipped: no {exe} (./dev windows builds it)")
        return 77
    native = (os.path.join(args.examples, "paint") if program == "paint"
              else os.path.join(args.bin, "pelkit-" + program))
    script = os.path.join(args.src, "docs", "demo", program + ".txt")
    faults = []
    with tempfile.TemporaryDirectory(prefix="wine_test.") as tmp:
        wine = Wine(tmp)
        try:
            if args.case == "platform":
                done = subprocess.run(["wine", exe], env=wine.env, cwd=tmp, capture_output=True,
                                      timeout=120)
                if done.returncode != 0:
                    sys.stdout.write(done.stdout.decode("utf-8", "replace"))
                    faults.append(f"platform_test.exe ended with status {done.returncode}")
                return report(args.case, faults)
            if args.case == "images":
                images_case(wine, args, tmp, faults)
                return report(args.case, faults)
            if args.case == "sigint":
                for argument, ready in (("busy", "busy"), ("fill", "filling")):
                    if problem := interrupted(wine, exe, tmp, argument, ready):
                        faults.append(f"sigint in {argument}: {problem}")
                return report(args.case, faults)
            names = {"linux": "linux", "windows": "windows"}
            if args.case == "unicode":
                names = {"linux": "linux", "windows": "окно-παράθυρο"}
                shutil.copy(script, os.path.join(tmp, "сценарий.txt"))
                script = os.path.join(tmp, "сценарий.txt")
            outcome = {}
            for side, command in (("linux", [native]), ("windows", ["wine", exe])):
                out = os.path.join(tmp, names[side])
                os.makedirs(os.path.join(out, "frames"))
                paths = dict(KIT_INPUT=script, KIT_FRAMES=os.path.join(out, "frames"),
                             KIT_TRACE=os.path.join(out, "trace.txt"),
                             KIT_RECORD=os.path.join(out, "rec.gif"))
                if side == "windows" and args.case == "unicode":
                    # As Windows spells them: the drive Wine gives the root, backslashes.
                    paths = {k: "Z:" + v.replace("/", "\\") for k, v in paths.items()}
                env = dict(wine.env, KIT_VIDEO="headless", **paths)
                if program == "paint":
                    env["KIT_ADAPTER"] = "ega"
                outcome[side] = run(command, env, out)
            if outcome["linux"] != outcome["windows"]:
                faults.append(f"{args.case}: status and messages {outcome['linux']} on Linux, "
                              f"{outcome['windows']} under Wine")
            if not os.path.exists(os.path.join(tmp, names["windows"], "frames", "index.txt")):
                faults.append(f"{args.case}: the Windows run wrote no frames")
            else:
                compare(args.case, os.path.join(tmp, "linux"),
                        os.path.join(tmp, names["windows"]), faults)
        finally:
            wine.close()
    return report(args.case, faults)


def report(case, faults):
    for fault in faults:
        print(fault)
    print(f"wine_test {case}: " + (f"{len(faults)} faults" if faults else "every check holds"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
