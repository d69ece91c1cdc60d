#!/usr/bin/env python3
"""Writes kit/core/font8x8.cpp, the kit's 8x8 character font, from console
fonts.

The kit's font is laid out like the PC's: code page 437, 256 characters of
8 rows, top row first, bit 7 the leftmost pixel. The 8-row VGA console fonts
of Debian's console-setup-linux package (PSF version 1, with a Unicode table)
have exactly that cell and the same rows; they differ from code page 437 only
in where each glyph sits. So each of the 256 codes is looked up by its
Unicode character in the fonts' Unicode tables, the first font that has it
winning. A few code page 437 characters are in no such font under their own
Unicode value; ALTERNATES names another character to take the glyph of, and
MIRRORED one to take the glyph of flipped left to right; unreliable() names
the characters whose glyphs in these fonts are wrong.

The Greek letters and maths symbols of 0xE0-0xF0 are under no Unicode value
of their own in these fonts, but MISPLACED_FONT holds them all the same: its
Greek letters carry the glyph that code page 437 has at the letter's
ISO 8859-7 code (see unreliable()), so code page 437's code c is drawn with
that font's glyph for the Greek letter at c in ISO 8859-7. The peseta sign
(0x9E) is in none of these fonts; it comes from CODE_PAGE_FONT, an 8x8 font
of Debian's console-data package that has no Unicode table and is laid out
as code page 865, which puts the same characters as code page 437 at every
code but 0x9B, 0x9D and 0xAF.

Licences: console-setup-linux's console fonts are in the public domain
(/usr/share/doc/console-setup-linux/copyright); console-data's fonts are
under the GNU General Public License, version 2
(/usr/share/doc/console-data/copyright), so the one glyph taken from
CODE_PAGE_FONT is under that licence. The header of the generated file names
the codes taken from each source.

0x00, 0x20 and 0xFF are blank on the PC; every other code must get a glyph,
or the generator stops with the codes it found none for.

Needs: apt-get install console-setup-linux console-data

Usage: python3 kit/tools/gen_font8x8.py [OUTPUT]   (default: standard output)
"""

import gzip
import os
import struct
import sys
import textwrap

FONT_DIR = "/usr/share/consolefonts"
# In order of preference. FullGreek has the double-line box drawing and the
# solid triangles as glyphs of their own (Uni2 draws them as the single-line
# ones and as arrows); Uni2 adds a few accented letters FullGreek lacks.
FONTS = ["FullGreek-VGA8.psf.gz", "Uni2-VGA8.psf.gz"]
# The font whose Greek letters carry code page 437 glyphs, and the code page
# whose codes they stand at.
MISPLACED_FONT = "FullGreek-VGA8.psf.gz"
MISPLACED_CODE_PAGE = "iso8859-7"
# The last resort, looked up by position: console-data's code page 865 font.
CODE_PAGE_FONT = "cp865-8x8.psf.gz"
CODE_PAGE = "cp865"
# Blank on the PC too.
BLANK_CODES = (0x00, 0x20, 0xFF)

# Code page 437 shows 0x01-0x1F and 0x7F as these symbols, not as controls.
LOW_SYMBOLS = ("\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
               "►◄↕‼¶§▬↨↑↓→←∟↔▲▼")
DEL_SYMBOL = "⌂"

# Character wanted -> character whose glyph draws it.
ALTERNATES = {
    "►": "▶",  # the fonts have the pointer triangles under these values
    "◄": "◀",
}
MIRRORED = {
    "⌐": "¬",  # the reversed not sign
}


def unreliable(char):
    """Whether the fonts' glyph for a character cannot be trusted.

    In these fonts each Greek letter carries the glyph of the code page 437
    character at that letter's ISO 8859-7 code (their alpha is a sharp s,
    their capital gamma a box-drawing tee), so no Greek letter is looked up
    under its own value; misplaced() finds code page 437's through that
    mix-up instead.
    """
    return 0x0370 <= ord(char) <= 0x03FF


PSF1_MAGIC = b"\x36\x04"
PSF1_MODE512 = 0x01
PSF1_MODEHASTAB = 0x02
PSF1_SEPARATOR = 0xFFFF
PSF1_STARTSEQ = 0xFFFE


def cp437_char(code):
    if code < 0x20:
        return LOW_SYMBOLS[code]
    if code == 0x7F:
        return DEL_SYMBOL
    return bytes([code]).decode("cp437")


def read_psf1(path):
    """Returns the data, mode and 8-row glyphs of a PSF1 font."""
    with gzip.open(path, "rb") as f:
        data = f.read()
    if data[:2] != PSF1_MAGIC:
        sys.exit(f"{path}: not a PSF version 1 font")
    mode, height = data[2], data[3]
    if height != 8:
        sys.exit(f"{path}: rows are {height} high, not 8")
    count = 512 if mode & PSF1_MODE512 else 256
    glyphs = [data[4 + i * 8:4 + (i + 1) * 8] for i in range(count)]
    return data, mode, glyphs


def load_code_page_psf1(path, code_page):
    """Returns {Unicode code point: 8 row bytes} for an 8-row PSF1 font
    without a Unicode table whose first 256 glyphs are a code page's."""
    _, mode, glyphs = read_psf1(path)
    if mode & PSF1_MODEHASTAB:
        sys.exit(f"{path}: has a Unicode table; look it up by that")
    by_char = {}
    for code in range(256):
        char = bytes([code]).decode(code_page)
        if char.isprintable():  # its controls' glyphs are symbols
            by_char[ord(char)] = glyphs[code]
    return by_char


def load_psf1(path):
    """Returns {Unicode code point: 8 row bytes} for an 8-row PSF1 font."""
    data, mode, glyphs = read_psf1(path)
    if not mode & PSF1_MODEHASTAB:
        sys.exit(f"{path}: no Unicode table")
    count = len(glyphs)

    # Per glyph: single code points, then optionally sequences (each led by
    # 0xFFFE), then 0xFFFF. Only the single code points name whole glyphs.
    by_char = {}
    pos = 4 + count * 8
    for glyph in glyphs:
        in_sequences = False
        while True:
            (unit,) = struct.unpack_from("<H", data, pos)
            pos += 2
            if unit == PSF1_SEPARATOR:
                break
            if unit == PSF1_STARTSEQ:
                in_sequences = True
            elif not in_sequences:
                by_char.setdefault(unit, glyph)
    return by_char


def mirror(rows):
    """Flips a glyph left to right within the columns it draws in: the
    fonts keep column 7 clear as the gap to the next character."""
    width = 7 if all(row & 1 == 0 for row in rows) else 8
    return bytes(int(f"{row:08b}"[:width][::-1], 2) << (8 - width)
                 for row in rows)


def misplaced(font):
    """Returns {code page 437 code: 8 row bytes} from MISPLACED_FONT's
    Greek letters (see unreliable()), after checking that the mix-up still
    holds: at 0xE1 and 0xE6 of ISO 8859-7, alpha and zeta must carry the
    sharp s and micro sign that code page 437 has there and the font has
    under their own values as well."""
    by_code = {}
    for code in range(256):
        try:
            char = bytes([code]).decode(MISPLACED_CODE_PAGE)
        except UnicodeDecodeError:
            continue
        if unreliable(char) and ord(char) in font:
            by_code[code] = font[ord(char)]
    for code in (0xE1, 0xE6):
        if by_code.get(code) != font.get(ord(cp437_char(code))):
            sys.exit(f"{MISPLACED_FONT}: its Greek letters no longer carry "
                     "code page 437's glyphs; look again at misplaced()")
    return by_code


def build(fonts, misplaced_glyphs, code_page_font):
    def find(char):
        if unreliable(char):
            return None
        for by_char in fonts:
            if ord(char) in by_char:
                return by_char[ord(char)]
        return None

    table, missing = [], []
    misplaced_codes, code_page_codes = [], []
    for code in range(256):
        char = cp437_char(code)
        rows = None
        if code not in BLANK_CODES:
            rows = find(char)
            if rows is None and char in ALTERNATES:
                rows = find(ALTERNATES[char])
            if rows is None and char in MIRRORED:
                found = find(MIRRORED[char])
                rows = mirror(found) if found is not None else None
            if rows is None:
                rows = misplaced_glyphs.get(code)
                misplaced_codes += [code] if rows is not None else []
            if rows is None:
                rows = code_page_font.get(ord(char))
                code_page_codes += [code] if rows is not None else []
            if rows is None or not any(rows):
                missing.append(code)
        table.append(rows or bytes(8))
    if missing:
        sys.exit("no glyph for " +
                 ", ".join(f"0x{code:02X}" for code in missing))
    return table, misplaced_codes, code_page_codes


def label(code):
    char = cp437_char(code)
    if code == 0x00 or char.isspace():
        return f"0x{code:02X}"
    if char == "\\":
        return f"0x{code:02X} backslash"  # a trailing \ would splice lines
    return f"0x{code:02X} {char}"


def code_list(codes):
    return ", ".join(f"0x{code:02X}" for code in codes)


def render(table, misplaced_codes, code_page_codes):
    def wrap(text):
        return textwrap.wrap(text, width=76, break_on_hyphens=False)

    misplaced_lines = wrap(
        f"{code_list(misplaced_codes)} are {MISPLACED_FONT}'s glyphs for "
        "the Greek letters at those codes of ISO 8859-7, which are code "
        "page 437's glyphs for those codes.")
    code_page_lines = wrap(
        f"{code_list(code_page_codes)}, in none of those, is taken from "
        f"{os.path.join(FONT_DIR, CODE_PAGE_FONT)} of Debian's console-data "
        "package, laid out as code page 865; that package's fonts are under "
        "the GNU General Public License, version 2 "
        "(/usr/share/doc/console-data/copyright).")
    out = [
        "// The kit's 8x8 character font, laid out as code page 437.",
        "//",
        "// Generated by kit/tools/gen_font8x8.py from these console fonts of",
        "// Debian's console-setup-linux package, the first one having a",
        "// character winning:",
        *(f"//   {os.path.join(FONT_DIR, name)}" for name in FONTS),
        "// Those console fonts are in the public domain.",
        *(f"// {line}" for line in misplaced_lines),
        *(f"// {line}" for line in code_page_lines),
        "// Regenerate with:",
        "//   python3 kit/tools/gen_font8x8.py kit/core/font8x8.cpp",
        "// Do not edit by hand.",
        "",
        '#include "font8x8.h"',
        "",
        "namespace kit {",
        "",
        "const uint8_t kFont8x8[256][8] = {",
    ]
    for code, rows in enumerate(table):
        hexrows = ", ".join(f"0x{row:02x}" for row in rows)
        out.append(f"    {{{hexrows}}},  // {label(code)}")
    out += ["};", "", "}  // namespace kit", ""]
    return "\n".join(out)


def main():
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    fonts = [load_psf1(os.path.join(FONT_DIR, name)) for name in FONTS]
    misplaced_glyphs = misplaced(
        load_psf1(os.path.join(FONT_DIR, MISPLACED_FONT)))
    code_page_font = load_code_page_psf1(
        os.path.join(FONT_DIR, CODE_PAGE_FONT), CODE_PAGE)
    text = render(*build(fonts, misplaced_glyphs, code_page_font))
    if len(sys.argv) == 2:
        with open(sys.argv[1], "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
