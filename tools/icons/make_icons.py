#!/usr/bin/env python3
"""Draws the UI's icons as white shapes on transparency (the UIImage's colour tints
them) and writes them to content/textures/icon_*.png, identically each time:
    python3 tools/icons/make_icons.py
Each icon is a union of simple shapes measured in a 64 x 64 grid, sampled 4 x 4 per
pixel for smooth edges."""
import math
import os
import struct
import zlib

SIZE = 64
SAMPLES = 4


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_box(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def upper(shape, y_limit):
    return lambda x, y: y <= y_limit and shape(x, y)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


# The lock on a locked mission card: a shackle over a body with a keyhole.
LOCK = [
    upper(ring(32, 26, 15, 9), 28), box(17, 24, 23, 30), box(41, 24, 47, 30),
    minus(rounded_box(12, 28, 52, 58, 5), lambda x, y: circle(32, 40, 4.5)(x, y) or box(30, 40, 34, 50)(x, y)),
]
# Cash: a coin with a rim and a bar across its face.
CASH = [minus(circle(32, 32, 26), lambda x, y: ring(32, 32, 21, 18)(x, y) or box(22, 29, 42, 35)(x, y))]
# People: a head over shoulders.
PEOPLE = [circle(32, 20, 11), upper(rounded_box(12, 34, 52, 70, 16), 58)]
# A lockpick: a ring handle and a long shaft with a bent tip.
LOCKPICK = [ring(18, 46, 12, 6), box(26, 29, 56, 35), box(50, 29, 56, 42)]

# A minimap marker: a dot inside a ring, readable at a few pixels across.
RADAR = [circle(32, 32, 17), ring(32, 32, 30, 24)]

ICONS = {"lock": LOCK, "cash": CASH, "people": PEOPLE, "lockpick": LOCKPICK, "radar": RADAR}


def render(shapes):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    if any(s(x, y) for s in shapes):
                        hits += 1
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            row += bytes([255, 255, 255, alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for name, shapes in ICONS.items():
        path = os.path.join(root, "content", "textures", "icon_" + name + ".png")
        with open(path, "wb") as f:
            f.write(png(render(shapes)))
        print(path)


if __name__ == "__main__":
    main()
