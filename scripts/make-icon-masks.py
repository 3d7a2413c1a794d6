#!/usr/bin/env python3
"""Draws the frames shipped in data/IconMask: small 8-bit Windows bitmaps.

The inside of every frame is pure black, the picture maker's default
transparent colour, so a frame works with the default settings; the frame's
own pixels never use pure black. Run it again after changing a frame:

    scripts/make-icon-masks.py data/IconMask
"""
import math
import os
import struct
import sys

BLACK = (0, 0, 0)


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b); writes an 8-bit palettised bitmap."""
    colours, rows = [], []
    index = {}
    for y in range(height - 1, -1, -1):  # bitmaps are stored bottom-up
        row = bytearray()
        for x in range(width):
            c = pixel(x, y)
            if c not in index:
                index[c] = len(colours)
                colours.append(c)
            row.append(index[c])
        row.extend(b"\0" * ((4 - width % 4) % 4))
        rows.append(bytes(row))
    if len(colours) > 256:
        raise SystemExit(f"{path}: more than 256 colours")
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    palette += b"\0" * (4 * (256 - len(colours)))
    data = b"".join(rows)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def grey_line(width, height):
    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if edge < 3:
            return (120, 120, 120)
        if edge == 3:
            return (200, 200, 200)
        return BLACK
    return pixel


def rounded(width, height, radius, outside=(255, 255, 255)):
    def pixel(x, y):
        cx = min(max(x + 0.5, radius), width - radius)
        cy = min(max(y + 0.5, radius), height - radius)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        return outside if d > radius else BLACK
    return pixel


def shadow(width, height, depth=6):
    def pixel(x, y):
        right = x - (width - 1 - depth)
        bottom = y - (height - 1 - depth)
        if right <= 0 and bottom <= 0:
            return BLACK
        if x < depth or y < depth:  # the shadow starts offset from the corners
            return (255, 255, 255)
        level = 150 + 100 * max(right, bottom) // depth
        level = min(level, 255)
        return (level, level, level)
    return pixel


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "data/IconMask"
    os.makedirs(target, exist_ok=True)
    frames = {
        "GreyLine150x120.bmp": (150, 120, grey_line(150, 120)),
        "Rounded150x120.bmp": (150, 120, rounded(150, 120, 12)),
        "Shadow150x120.bmp": (150, 120, shadow(150, 120)),
        "Rounded100x100.bmp": (100, 100, rounded(100, 100, 10)),
    }
    for name, (w, h, pixel) in frames.items():
        write_bmp(os.path.join(target, name), w, h, pixel)


if __name__ == "__main__":
    main()
