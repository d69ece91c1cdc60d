#!/usr/bin/env python3
"""The layers' rules, read from every #include of the sources.

  kit/include/  the face: fg.h
  kit/platform/ every call into the operating system: itself and the
                system's headers, which no other folder of the kit names
  kit/core/     freestanding rules for every build: includes only core/ and
                the headers a freestanding compiler brings
  kit/base/     what the model and the back-ends both use (files written
                whole, PNG writing, loaded libraries, escaping, the exit
                statuses, the input script's format): core/, platform/ and itself
  kit/backend/  what the model and the back-ends agree on, and what the
                back-ends share: core/, base/, platform/ and itself, nothing
                of the model or of any one back-end
  kit/src/      the model over core: core/, base/, platform/, backend/ and
                itself, nothing of any one back-end
  the back-ends (the FOLDER of each kit_backend() entry of kit/CMakeLists.txt)
                over backend/, base/, platform/ and core/; siblings that never
                include each other, nor the model
  kit/dos/      the hardware alone: core/, the face and its own files
  toolkit/, ticker/, hotspots/, examples/
                the programs: the face, the toolkit's header and their own

and SDL's headers only under kit/sdl/, the Win32 window's and wave output's
(<windows.h>, <windowsx.h>, <mmsystem.h>) only under kit/win/. Outside kit/platform/ the model and
the back-ends name only the C++ library's headers (<cstdio>, <string>) and
those of the libraries they use (SDL, Xlib, libpng, giflib, Emscripten): a
system header such as <unistd.h> or <sys/stat.h> is the platform's alone. A quoted include names its layer
(`"core/draw.h"`); a file's own folder may be left out (`"script.h"`).

Usage: includes_test.py SOURCE-DIR
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCES = (".h", ".cpp", ".c", ".S", ".in")
# An entry of the table of back-ends, and the folder it names.
BACKEND_ENTRY = re.compile(r'^\s*kit_backend\(([^)]*)\)', re.M)
FOLDER = re.compile(r'\bFOLDER\s+"?([^\s")]+)')
PROGRAMS = ("toolkit", "ticker", "hotspots", "examples")
# What kit/core/ may take of the C library: the headers a freestanding
# compiler brings, no heap, no I/O.
FREESTANDING = {"stdint.h", "stddef.h", "stdbool.h", "limits.h", "float.h", "stdarg.h"}
# The headers of the libraries the model and the back-ends are built on; any
# other header with a ".h" or a folder in its name is the system's.
LIBRARY_HEADERS = re.compile(r"^(SDL[^/]*\.h|X11/.*|png\.h|gif_lib\.h|emscripten(\.h|/.*))$")
# The Win32 window's and wave output's own headers, the library kit/win/ is
# built on as kit/sdl/ is on SDL.
WIN32_WINDOW = {"windows.h", "windowsx.h", "mmsystem.h"}
# The layers that may reach the system only through kit/platform/ (and the
# back-ends, read from the table).
OVER_PLATFORM = ("base", "src", "backend")


def system_header(target):
    """Whether <target> is the operating system's rather than C++'s or a library's."""
    plain_cxx = "." not in target and "/" not in target  # <cstdio>, <string>
    return not plain_cxx and not LIBRARY_HEADERS.match(target)


def backend_folders(root):
    """The back-ends' folders under kit/, from the table's entries in every
    branch of kit/CMakeLists.txt."""
    with open(os.path.join(root, "kit", "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    folders = []
    for entry in BACKEND_ENTRY.findall(text):
        m = FOLDER.search(entry)
        if m and m.group(1) not in folders:
            folders.append(m.group(1))
    return tuple(folders)


def allowed(layer, target, own_files, backends):
    """Whether a file of `layer` may include the quoted `target`."""
    top = target.split("/")[0] if "/" in target else None
    if target == "fg.h":  # the face, for what implements it and what calls it
        return layer in ("src", "dos", *PROGRAMS)
    if top is None:  # a file of its own folder, by bare name
        return target in own_files or (layer in PROGRAMS and target == "toolkit.h")
    if layer == "core":
        return top == "core"
    if layer == "platform":
        return top == "platform"
    if target == "platform/platform.h":
        return layer in ("base", "src", "backend", *backends)
    if layer == "base":
        return top in ("core", "base")
    if layer == "backend":
        return top in ("core", "base", "backend")
    if layer in backends:
        return top in ("core", "base", "backend", layer)
    if layer == "dos":
        return top in ("core", "dos")
    if layer == "src":
        return top in ("core", "base", "backend", "src")
    return False


def main():
    root = sys.argv[1]
    faults = []
    backends = backend_folders(root)
    if not backends:
        faults.append("kit/CMakeLists.txt: no kit_backend() entry names its FOLDER")
    for b in backends:
        if b in ("core", "platform", "base", "backend", "src", "dos", "include") or \
                not os.path.isdir(os.path.join(root, "kit", b)):
            faults.append(f"kit/CMakeLists.txt: a back-end's FOLDER {b} is no back-end's folder")
    folders = [os.path.join("kit", d)
               for d in ("core", "platform", "base", "src", "backend", "dos", *backends)]
    folders += list(PROGRAMS)
    for folder in folders:
        layer = folder.split("/")[-1] if folder.startswith("kit/") else folder.split("/")[0]
        for here, _, files in os.walk(os.path.join(root, folder)):
            own = set(files)
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(here, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for kind, target in INCLUDE.findall(text):
                    if kind == "<":
                        if layer == "core" and target not in FREESTANDING:
                            faults.append(f"{rel}: <{target}>: kit/core/ is freestanding")
                        if target.startswith("SDL") and layer != "sdl":
                            faults.append(f"{rel}: <{target}>: SDL is named only under kit/sdl/")
                        if layer == "win" and target in WIN32_WINDOW:
                            continue
                        if (layer in OVER_PLATFORM or layer in backends) and system_header(target):
                            faults.append(f"{rel}: <{target}>: the system's headers are named "
                                          "only under kit/platform/")
                        continue
                    if not allowed(layer, target, own, backends):
                        faults.append(f'{rel}: "{target}" is out of reach of kit/{layer}/'
                                      if folder.startswith("kit/") else
                                      f'{rel}: "{target}": a program reaches the kit through fg.h alone')
    for fault in faults:
        print(fault)
    print(f"includes_test: {len(faults)} includes break the layers' rules" if faults
          else "includes_test: every include keeps to its layer")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
