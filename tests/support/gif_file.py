"""Reads the structure of a GIF file with Python's standard library alone:
its size, each frame's delay and rectangle, and whether the file ends with
its trailer (a recording cut off mid-way does not).
"""

import struct


class Gif:
    def __init__(self):
        self.width = self.height = 0
        self.delays = []  # hundredths of a second, one a frame
        self.rects = []  # (left, top, width, height), one a frame
        self.sizes = []  # bytes in the file, one a frame (its control block included)
        self.complete = False  # the trailer was reached
        self.problem = None  # what was wrong, when the file is not whole

    @property
    def seconds(self):
        return sum(self.delays) / 100


def _sub_blocks(data, at):
    """Skips a chain of data sub-blocks; returns the offset after it."""
    while True:
        size = data[at]
        at += 1
        if size == 0:
            return at
        at += size


def read(path):
    gif = Gif()
    with open(path, "rb") as f:
        data = f.read()
    try:
        if data[:6] not in (b"GIF87a", b"GIF89a"):
            gif.problem = "not a GIF file"
            return gif
        gif.width, gif.height, flags = struct.unpack_from("<HHB", data, 6)
        at = 13
        if flags & 0x80:
            at += 3 * (2 << (flags & 7))
        delay = 0
        frame_from = at
        while True:
            block = data[at]
            if block == 0x3B:
                gif.complete = True
                return gif
            if block == 0x21:
                label = data[at + 1]
                if label == 0xF9:
                    delay = struct.unpack_from("<H", data, at + 4)[0]
                    frame_from = at
                at = _sub_blocks(data, at + 2)
            elif block == 0x2C:
                left, top, w, h, iflags = struct.unpack_from("<HHHHB", data, at + 1)
                at += 10
                if iflags & 0x80:
                    at += 3 * (2 << (iflags & 7))
                at = _sub_blocks(data, at + 1)  # after the LZW code size
                gif.delays.append(delay)
                gif.rects.append((left, top, w, h))
                gif.sizes.append(at - frame_from)
                delay = 0
                frame_from = at
            else:
                gif.problem = f"an unknown block {block:#x} at byte {at}"
                return gif
    except (IndexError, struct.error):
        gif.problem = f"the file ends after {len(data)} bytes, in the middle of a block"
    return gif
