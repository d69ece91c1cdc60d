#!/usr/bin/env python3
"""Writes kit/core/font8x8.cpp, the kit's 8x8 character font, from console
fonts and, for one glyph, an X11 bitmap font.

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
(0x9E) is in none of these fonts; it comes from X_FONT, the 5x8 "fixed"
bitmap font of Debian's xfonts-base package (PCF, ISO 10646-1 encoded, so
looked up by Unicode character). Its cell is 5 columns by 8 rows, 7 above
the baseline and 1 below; placed() puts its glyphs in the 8x8 cell on the
same baseline and left edge as the console fonts' glyphs, which it measures
on REFERENCE_CHARS.

Licences: console-setup-linux's console fonts are in the public domain
(/usr/share/doc/console-setup-linux/copyright), and so is the X11 misc-fixed
family that X_FONT belongs to ("Public domain font. Share and enjoy.",
font-misc-misc in /usr/share/doc/xfonts-base/copyright). The header of the
generated file names the codes taken from each source.

0x00, 0x20 and 0xFF are blank on the PC; every other code must get a glyph,
or the generator stops with the codes it found none for.

Needs: apt-get install console-setup-linux xfonts-base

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
# The last resort: xfonts-base's public-domain 5x8 font, in Unicode order.
X_FONT_DIR = "/usr/share/fonts/X11/misc"
X_FONT = "5x8.pcf.gz"
# Characters both kinds of font draw sitting on the baseline from their left
# edge, by which placed() lines X_FONT's glyphs up with the console fonts'.
REFERENCE_CHARS = "Pt"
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


# PCF, the X server's bitmap font format: a table of contents, then tables,
# each led by a little-endian format word whose flags give the byte order of
# the table's numbers and, for bitmaps, their bit order, row padding and
# scan unit.
PCF_MAGIC = b"\x01fcp"
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_FORMAT_MASK = 0xFFFFFF00
PCF_COMPRESSED_METRICS = 0x00000100
PCF_GLYPH_PAD_MASK = 0x03   # each row padded to 1 << this many bytes
PCF_BYTE_MASK = 0x04        # set: most significant byte first
PCF_BIT_MASK = 0x08         # set: the leftmost pixel is a byte's bit 7
PCF_SCAN_UNIT_MASK = 0x30   # bitmap bytes grouped by 1 << (this >> 4)
PCF_NO_GLYPH = 0xFFFF


def read_pcf(path):
    """Returns {Unicode code point: (left, ascent, rows)} for a PCF font in
    Unicode order: left is the column of the glyph's first bitmap column
    from the drawing origin, ascent how many of its rows are above the
    baseline, rows its bitmap rows as strings of "0" and "1", leftmost
    pixel first."""
    with gzip.open(path, "rb") as f:
        data = f.read()
    if data[:4] != PCF_MAGIC:
        sys.exit(f"{path}: not a PCF font")
    (count,) = struct.unpack_from("<i", data, 4)
    offsets = {}
    for i in range(count):
        kind, _, _, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
        offsets[kind] = offset

    def table(kind):
        """The table's format, struct byte order and first byte after the
        format word."""
        if kind not in offsets:
            sys.exit(f"{path}: no table 0x{kind:x}")
        (fmt,) = struct.unpack_from("<I", data, offsets[kind])
        return fmt, ">" if fmt & PCF_BYTE_MASK else "<", offsets[kind] + 4

    # Metrics: left and right side bearings, advance, ascent, descent.
    fmt, order, pos = table(PCF_METRICS)
    if fmt & PCF_FORMAT_MASK == PCF_COMPRESSED_METRICS:
        (glyphs,) = struct.unpack_from(order + "h", data, pos)
        metrics = [tuple(b - 0x80 for b in data[at:at + 5])
                   for at in range(pos + 2, pos + 2 + 5 * glyphs, 5)]
    else:
        (glyphs,) = struct.unpack_from(order + "i", data, pos)
        metrics = [struct.unpack_from(order + "5h", data, at)
                   for at in range(pos + 4, pos + 4 + 12 * glyphs, 12)]

    fmt, order, pos = table(PCF_BITMAPS)
    (bitmap_count,) = struct.unpack_from(order + "i", data, pos)
    if bitmap_count != glyphs:
        sys.exit(f"{path}: {glyphs} metrics but {bitmap_count} bitmaps")
    bitmap_offsets = struct.unpack_from(f"{order}{glyphs}i", data, pos + 4)
    bits = pos + 4 + 4 * glyphs + 16  # past the four padded sizes
    pad = 1 << (fmt & PCF_GLYPH_PAD_MASK)
    unit = 1 << ((fmt & PCF_SCAN_UNIT_MASK) >> 4)
    # A bitmap whose byte order is not its bit order has each scan unit's
    # bytes reversed from the left-to-right order of its pixels.
    swap = bool(fmt & PCF_BYTE_MASK) != bool(fmt & PCF_BIT_MASK)
    lsb_first = not fmt & PCF_BIT_MASK

    def bitmap(glyph):
        left, right, _, ascent, descent = metrics[glyph]
        width = right - left
        stride = -(-max(width, 1) // (8 * pad)) * pad
        rows = []
        for row in range(ascent + descent):
            at = bits + bitmap_offsets[glyph] + row * stride
            line = bytearray(data[at:at + stride])
            if swap:  # a scan unit's bytes are in the other order
                for i in range(0, stride, unit):
                    line[i:i + unit] = line[i:i + unit][::-1]
            text = "".join(f"{b:08b}"[::-1] if lsb_first else f"{b:08b}"
                           for b in line)
            rows.append(text[:width])
        return left, ascent, rows

    # Encodings: a glyph index per (first byte, second byte) of the
    # character code, both within the table's ranges.
    fmt, order, pos = table(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, _ = struct.unpack_from(order + "5h", data, pos)
    columns = max2 - min2 + 1
    indices = struct.unpack_from(
        f"{order}{columns * (max1 - min1 + 1)}H", data, pos + 10)
    by_char = {}
    for i, glyph in enumerate(indices):
        if glyph != PCF_NO_GLYPH:
            code = (min1 + i // columns) << 8 | (min2 + i % columns)
            by_char[code] = bitmap(glyph)
    return by_char


def ink(rows):
    """The leftmost column and bottom row a glyph draws in, or None."""
    drawn = [(row.index("1"), y) for y, row in enumerate(rows) if "1" in row]
    if not drawn:
        return None
    return min(x for x, _ in drawn), max(y for _, y in drawn)


def placed(x_font, find):
    """Returns {Unicode code point: 8 row bytes} for X_FONT's glyphs that
    fit the 8x8 cell once moved onto the console fonts' baseline and left
    edge. The move is measured on each of REFERENCE_CHARS, by where its
    leftmost and lowest pixels are in the two fonts, and must come out the
    same for all of them."""
    moves = set()
    for char in REFERENCE_CHARS:
        left, ascent, rows = x_font[ord(char)]
        x, y = ink(rows)
        cell_x, cell_y = ink([f"{row:08b}" for row in find(char)])
        moves.add((cell_x - (left + x), cell_y - (y - ascent)))
    if len(moves) != 1:
        sys.exit(f"{X_FONT}: {REFERENCE_CHARS} would need different moves "
                 f"{sorted(moves)}; look again at placed()")
    ((dx, baseline),) = moves

    by_char = {}
    for code, (left, ascent, rows) in x_font.items():
        cell = [0] * 8
        fits = True
        for y, row in enumerate(rows):
            for x, pixel in enumerate(row):
                if pixel == "1":
                    cx, cy = dx + left + x, baseline - ascent + y
                    if not (0 <= cx < 8 and 0 <= cy < 8):
                        fits = False
                    else:
                        cell[cy] |= 0x80 >> cx
        if fits:
            by_char[code] = bytes(cell)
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


def build(fonts, misplaced_glyphs, x_font):
    def find(char):
        if unreliable(char):
            return None
        for by_char in fonts:
            if ord(char) in by_char:
                return by_char[ord(char)]
        return None

    x_glyphs = placed(x_font, find)
    table, missing = [], []
    misplaced_codes, x_font_codes = [], []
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
                rows = x_glyphs.get(ord(char))
                x_font_codes += [code] if rows is not None else []
            if rows is None or not any(rows):
                missing.append(code)
        table.append(rows or bytes(8))
    if missing:
        sys.exit("no glyph for " +
                 ", ".join(f"0x{code:02X}" for code in missing))
    return table, misplaced_codes, x_font_codes


def label(code):
    char = cp437_char(code)
    if code == 0x00 or char.isspace():
        return f"0x{code:02X}"
    if char == "\\":
        return f"0x{code:02X} backslash"  # a trailing \ would splice lines
    return f"0x{code:02X} {char}"


def code_list(codes):
    return ", ".join(f"0x{code:02X}" for code in codes)


def render(table, misplaced_codes, x_font_codes):
    def wrap(text):
        return textwrap.wrap(text, width=76, break_on_hyphens=False)

    misplaced_lines = wrap(
        f"{code_list(misplaced_codes)} are {MISPLACED_FONT}'s glyphs for "
        "the Greek letters at those codes of ISO 8859-7, which are code "
        "page 437's glyphs for those codes.")
    x_font_lines = wrap(
        f"{code_list(x_font_codes)}, in none of those, is taken from "
        f"{os.path.join(X_FONT_DIR, X_FONT)} of Debian's xfonts-base "
        "package, set on the console fonts' baseline and left edge; that "
        "font, of the X11 misc-fixed family, is in the public domain "
        "(font-misc-misc in /usr/share/doc/xfonts-base/copyright).")
    out = [
        "// The kit's 8x8 character font, laid out as code page 437.",
        "//",
        "// Generated by kit/tools/gen_font8x8.py from these console fonts of",
        "// Debian's console-setup-linux package, the first one having a",
        "// character winning:",
        *(f"//   {os.path.join(FONT_DIR, name)}" for name in FONTS),
        "// Those console fonts are in the public domain.",
        *(f"// {line}" for line in misplaced_lines),
        *(f"// {line}" for line in x_font_lines),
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
    x_font = read_pcf(os.path.join(X_FONT_DIR, X_FONT))
    text = render(*build(fonts, misplaced_glyphs, x_font))
    if len(sys.argv) == 2:
        with open(sys.argv[1], "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
