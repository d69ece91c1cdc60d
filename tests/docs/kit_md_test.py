#!/usr/bin/env python3
"""The reference keeps in step with the headers: every declaration of fg.h
and toolkit.h (each operation, routine and value) stands in docs/kit.md's
code blocks exactly as declared, and the reference names no fg_ operation
that fg.h does not declare.

Usage: kit_md_test.py FG.H TOOLKIT.H KIT.MD
"""
import re
import sys


def declarations(header):
    """The header's declarations, each with its whitespace made single."""
    return statements(open(header).read())


def statements(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    # The export macro says what a shared library exports; the reference
    # shows the declarations without it.
    text = re.sub(r"\bPELKIT_API\s+", "", text)
    lines = [l for l in text.splitlines()
             if not l.strip().startswith("#") and l.strip() not in ('extern "C" {', "}")]
    found = []
    for statement in " ".join(lines).split(";"):
        statement = " ".join(statement.split())
        if "(" in statement or statement.startswith("extern "):
            found.append(statement)
    return found


def main(fg_h, toolkit_h, kit_md):
    doc = open(kit_md).read()
    documented = {s for block in re.findall(r"```c\n(.*?)```", doc, flags=re.S)
                  for s in statements(block)}
    problems = []
    fg_decls = declarations(fg_h)
    for d in fg_decls + declarations(toolkit_h):
        if d not in documented:
            problems.append(f"the reference lacks: {d};")
    declared = {m for d in fg_decls for m in re.findall(r"\b(fg_\w+)\s*\(", d)}
    for name in sorted(set(re.findall(r"\b(fg_[a-z]+)\b", doc)) - declared):
        problems.append(f"the reference names {name}, which fg.h does not declare")
    if len(fg_decls) < 30:
        problems.append(f"only {len(fg_decls)} declarations found in {fg_h}")
    for p in problems:
        print(p)
    print(f"{len(fg_decls)} operations of fg.h checked; {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
