#!/usr/bin/env python3
"""The README's moving pictures are what the programs show today: each
program runs headless on its demonstration script, as `./dev docs` runs it,
and the GIF it records must be byte for byte the committed docs/NAME.gif.
The slide viewer's sample slides are what make_slides draws and saves
today, byte for byte.

  pictures_test.py --bin DIR --examples DIR --source DIR --out DIR
"""

import argparse
import os
import subprocess
import sys

# Each program, the folder option it is found in, the settings its
# demonstration runs with and whether it runs in that folder: paint's is
# laid out for its 320 by 200 screen, which an EGA gives it whatever modes a
# VGA has; slides reads the sample slides beside it.
PROGRAMS = {
    "ticker": ("bin", {}, False),
    "hotspots": ("bin", {}, False),
    "form": ("bin", {}, False),
    "paint": ("examples", {"KIT_ADAPTER": "ega"}, False),
    "slides": ("examples", {}, True),
}


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", required=True)
    p.add_argument("--examples", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--out", required=True, help="where the pictures rendered now go")
    args = p.parse_args()
    os.makedirs(args.out, exist_ok=True)
    stale = []
    for name, (folder, settings, in_folder) in PROGRAMS.items():
        rendered = os.path.abspath(os.path.join(args.out, f"{name}.gif"))
        committed = os.path.join(args.source, "docs", f"{name}.gif")
        env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
        env.update(KIT_VIDEO="headless", KIT_RECORD=rendered,
                   KIT_INPUT=os.path.abspath(
                       os.path.join(args.source, "docs", "demo", f"{name}.txt")),
                   **settings)
        exe = ("pelkit-" if folder == "bin" else "") + name  # the programs carry the prefix
        where = os.path.abspath(getattr(args, folder))
        r = subprocess.run([os.path.join(where, exe)], env=env, capture_output=True, text=True,
                           timeout=60, cwd=where if in_folder else None)
        if r.returncode != 0:
            print(f"FAIL: {name} ended with status {r.returncode}: {r.stderr}")
            return 1
        with open(rendered, "rb") as a, open(committed, "rb") as b:
            if a.read() != b.read():
                stale.append(f"docs/{name}.gif (rendered now: {rendered})")
    slides_now = os.path.abspath(os.path.join(args.out, "slides"))
    os.makedirs(slides_now, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if not k.startswith("KIT_")}
    r = subprocess.run([os.path.join(os.path.abspath(args.examples), "make_slides")],
                       env=dict(env, KIT_VIDEO="headless"), cwd=slides_now, capture_output=True,
                       text=True, timeout=60)
    if r.returncode != 0:
        print(f"FAIL: make_slides ended with status {r.returncode}: {r.stderr}")
        return 1
    for n in range(1, 5):
        name = f"SLIDE{n}.PCX"
        with open(os.path.join(slides_now, name), "rb") as a, \
                open(os.path.join(args.source, "examples", "slides", name), "rb") as b:
            if a.read() != b.read():
                stale.append(f"examples/slides/{name} (made now: {slides_now}/{name}; "
                             "make_slides writes it in the current folder)")
    if stale:
        print("FAIL: these differ from what the programs show now; run ./dev docs and commit "
              "them: " + ", ".join(stale))
        return 1
    print("PASS: docs/" + ", docs/".join(f"{n}.gif" for n in PROGRAMS) +
          " and the sample slides are up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
