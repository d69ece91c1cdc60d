#!/usr/bin/env python3
"""Writes kit/src/font8x8.cpp, the kit's 8x8 character font, from console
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
the characters whose glyphs in these fonts are wrong. Codes left without a
glyph stay blank, as do 0x00 and 0xFF, which are blank on the PC too.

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
    their capital gamma a box-drawing tee), so code page 437's Greek letters
    are taken from none of them and stay blank.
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


def load_psf1(path):
    """Returns {Unicode code point: 8 row bytes} for an 8-row PSF1 font."""
    with gzip.open(path, "rb") as f:
        data = f.read()
    if data[:2] != PSF1_MAGIC:
        sys.exit(f"{path}: not a PSF version 1 font")
    mode, height = data[2], data[3]
    if height != 8:
        sys.exit(f"{path}: rows are {height} high, not 8")
    if not mode & PSF1_MODEHASTAB:
        sys.exit(f"{path}: no Unicode table")
    count = 512 if mode & PSF1_MODE512 else 256
    glyphs = [data[4 + i * 8:4 + (i + 1) * 8] for i in range(count)]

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


def build(fonts):
    def find(char):
        if unreliable(char):
            return None
        for by_char in fonts:
            if ord(char) in by_char:
                return by_char[ord(char)]
        return None

    table, missing = [], []
    for code in range(256):
        char = cp437_char(code)
        rows = None
        if code not in (0x00, 0xFF):
            rows = find(char)
            if rows is None and char in ALTERNATES:
                rows = find(ALTERNATES[char])
            if rows is None and char in MIRRORED:
                found = find(MIRRORED[char])
                rows = mirror(found) if found is not None else None
            if rows is None:
                missing.append(code)
        table.append(rows or bytes(8))
    return table, missing


def label(code):
    char = cp437_char(code)
    if code == 0x00 or char.isspace():
        return f"0x{code:02X}"
    if char == "\\":
        return f"0x{code:02X} backslash"  # a trailing \ would splice lines
    return f"0x{code:02X} {char}"


def render(table, missing):
    blank = ", ".join(f"0x{code:02X}" for code in missing) or "none"
    blank_lines = textwrap.wrap(
        f"Without a trustworthy glyph in the fonts, so blank: {blank}.",
        width=76)
    out = [
        "// The kit's 8x8 character font, laid out as code page 437.",
        "//",
        "// Generated by kit/tools/gen_font8x8.py from these console fonts of",
        "// Debian's console-setup-linux package, the first one having a",
        "// character winning:",
        *(f"//   {os.path.join(FONT_DIR, name)}" for name in FONTS),
        "// Those console fonts are in the public domain.",
        "// Regenerate with:",
        "//   python3 kit/tools/gen_font8x8.py kit/src/font8x8.cpp",
        "// Do not edit by hand.",
        "//",
        *(f"// {line}" for line in blank_lines),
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
    text = render(*build(fonts))
    if len(sys.argv) == 2:
        with open(sys.argv[1], "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
