#!/usr/bin/env python3
"""Each page's download against what the README's "In a browser" states:
its program's .wasm and .js compressed with gzip -9, together, at most the
kilobytes the README gives for every page. The
page's own HTML is left out (about 1 KB, the same for every page), and so
is kitcheck, the tests' program. SITE-DIR is the tree's pages, or a web
build of the example against the installed web kit. Skipped (77) when the
pages are not built.

Usage: size_test.py SITE-DIR README
"""
import gzip
import pathlib
import re
import sys

site, readme = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
pages = sorted(p.stem for p in site.glob("*.html") if p.stem not in ("index", "kitcheck"))
if not pages:
    print(f"size_test: skipped: no pages in {site} (./dev web --no-serve)")
    sys.exit(77)

# The sentence that states the limits, in KB of 1000 bytes.
words = " ".join(readme.read_text().split())
stated = re.search(r"gzip -9`, is at most (\d+) KB for every page", words)
if not stated:
    sys.exit("size_test: the README states no page size in the form this test reads")
limit = int(stated.group(1)) * 1000

def download(name):
    return sum(len(gzip.compress((site / f"{name}{ext}").read_bytes(), 9))
               for ext in (".wasm", ".js"))

over = []
for name in pages:
    size, most = download(name), limit
    print(f"{name}: {size / 1000:.1f} KB (at most {most // 1000} KB)")
    if size > most:
        over.append(name)
if over:
    sys.exit(f"size_test: larger than the README says: {', '.join(over)}")
