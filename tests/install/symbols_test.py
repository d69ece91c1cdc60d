#!/usr/bin/env python3
"""A shared library exports what its header declares and nothing else: the
names of `nm -D --defined-only LIB` are exactly the functions and values
that HEADER declares (fg.h for libpelkit, toolkit.h for libpelkit-toolkit).

Usage: symbols_test.py HEADER LIB [HEADER LIB ...]
"""
import re
import subprocess
import sys


def declared(header):
    """The names a header declares: each function, and each extern value."""
    text = open(header).read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = "\n".join(l for l in text.splitlines() if not l.strip().startswith("#"))
    text = text.replace('extern "C" {', " ")
    names = set()
    for statement in text.split(";"):
        statement = " ".join(statement.replace("}", " ").split())
        function = re.search(r"(\w+)\s*\(", re.sub(r"\bPELKIT_API\b", "", statement))
        if function:
            names.add(function.group(1))
        elif statement.startswith("extern "):
            names.add(re.search(r"(\w+)\s*(\[[^\]]*\])?$", statement).group(1))
    return names


def exported(lib):
    out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True,
                         capture_output=True, text=True).stdout
    return {line.split()[-1].split("@")[0] for line in out.splitlines() if line.strip()}


def main(args):
    if len(args) < 2 or len(args) % 2:
        sys.exit(__doc__)
    problems = []
    for header, lib in zip(args[::2], args[1::2]):
        want, have = declared(header), exported(lib)
        if not want:
            problems.append(f"{header}: no declarations found")
        for name in sorted(have - want):
            problems.append(f"{lib} exports {name}, which {header} does not declare")
        for name in sorted(want - have):
            problems.append(f"{lib} does not export {name}, which {header} declares")
        print(f"{lib}: {len(have)} symbols exported, {len(want)} declared in {header}")
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
