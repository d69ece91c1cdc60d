#!/usr/bin/env python3
"""The C and C++ sources follow the top folder's .clang-format.

Runs clang-format 14 (Debian's `clang-format` package) with --dry-run -Werror
over every C and C++ file git tracks, or, outside a git checkout, over every
one in the source folders. Another version formats some lines otherwise, so
without version 14 the test is skipped. To format the tree:

  git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format-14 -i

Usage: format_test.py SOURCE-DIR
"""

import os
import re
import shutil
import subprocess
import sys

SKIP = 77
FOLDERS = ('kit', 'toolkit', 'ticker', 'hotspots', 'examples', 'tests', 'fuzz', 'bench')
SUFFIXES = ('.c', '.cpp', '.h')


def formatter():
    """The clang-format 14 executable, or None."""
    for name in ('clang-format-14', 'clang-format'):
        path = shutil.which(name)
        if not path:
            continue
        out = subprocess.run([path, '--version'], capture_output=True, text=True).stdout
        if re.search(r'version 14\.', out):
            return path
    return None


def sources(top):
    """The C and C++ files below top, relative to it."""
    if os.path.isdir(os.path.join(top, '.git')) or os.path.isfile(os.path.join(top, '.git')):
        listed = subprocess.run(['git', '-C', top, 'ls-files', '-z', '--'] +
                                ['*' + s for s in SUFFIXES],
                                capture_output=True, text=True)
        if listed.returncode == 0:
            return sorted(f for f in listed.stdout.split('\0') if f)
    found = []
    for folder in FOLDERS:
        for root, dirs, files in os.walk(os.path.join(top, folder)):
            dirs[:] = [d for d in dirs if d != 'node_modules']
            found += [os.path.relpath(os.path.join(root, f), top)
                      for f in files if f.endswith(SUFFIXES)]
    return sorted(found)


def main():
    top = os.path.abspath(sys.argv[1])
    tool = formatter()
    if not tool:
        print('format_test: no clang-format 14 (Debian package clang-format); skipped')
        return SKIP
    files = sources(top)
    if not files:
        print('format_test: no C or C++ sources found under ' + top)
        return 1
    unformatted = []
    for start in range(0, len(files), 50):
        batch = files[start:start + 50]
        run = subprocess.run([tool, '--dry-run', '-Werror', '--style=file'] + batch, cwd=top,
                             capture_output=True, text=True)
        if run.returncode != 0:
            # One warning a changed place: "FILE:LINE:COL: error: code should be clang-formatted".
            for line in run.stderr.splitlines():
                m = re.match(r'(.+?):(\d+):\d+: (?:error|warning): ', line)
                if m and m.group(1) not in unformatted:
                    unformatted.append(m.group(1))
            if not any(f in unformatted for f in batch):
                print(run.stderr)
                return 1
    if unformatted:
        print('format_test: %d of %d files differ from .clang-format:' %
              (len(unformatted), len(files)))
        for f in unformatted:
            print('  ' + f)
        print("format them with: git ls-files '*.c' '*.cpp' '*.h' | xargs %s -i" %
              os.path.basename(tool))
        return 1
    print('format_test: %d files follow .clang-format' % len(files))
    return 0


if __name__ == '__main__':
    sys.exit(main())
