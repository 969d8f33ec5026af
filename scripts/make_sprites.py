#!/usr/bin/env python3
"""Draws the currency icons of the UI sprite set (coin, gem, dollar) as PNG files.

The icons are drawn from simple shapes with 4x4 supersampling, using only the standard library,
so they can be made again on any machine:  python3 scripts/make_sprites.py
"""
import math
import os
import struct
import zlib

SIZE = 128
SAMPLES = 4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "ui_assets", "icons")


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(shade):
    """shade(x, y) -> (r, g, b, a) in 0..1 for a point in [-1, 1]^2, y up."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / SIZE) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SAMPLES) / SIZE) * 2
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if a > 0:
                rgb = [c / acc[3] for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            row += [round(max(0, min(1, c)) * 255) for c in rgb] + [round(a * 255)]
        rows.append(row)
    return rows


def coin(x, y):
    d = math.hypot(x, y)
    if d > 0.92:
        return (0, 0, 0, 0)
    if d > 0.80:
        return (0.80, 0.52, 0.05, 1)  # rim
    if 0.58 < d < 0.64:
        return (0.86, 0.60, 0.08, 1)  # inner ring
    shine = max(0.0, 1 - math.hypot(x + 0.35, y - 0.35) / 0.5) * 0.35
    return (min(1, 1.0 + shine), min(1, 0.80 + shine), min(1, 0.18 + shine), 1)


def gem(x, y):
    # A cut stone: a flat top (crown) over a pointed bottom (pavilion).
    top, girdle, bottom = 0.62, 0.25, -0.90
    if y > top or y < bottom:
        return (0, 0, 0, 0)
    if y >= girdle:
        half = 0.55 + (0.90 - 0.55) * (top - y) / (top - girdle)
    else:
        half = 0.90 * (y - bottom) / (girdle - bottom)
    if abs(x) > half:
        return (0, 0, 0, 0)
    if y >= girdle:
        light = 1.0 if abs(x) < 0.3 else 0.85
        return (0.45 * light, 0.95 * light, 1.0 * light, 1)
    facet = 0.75 if x < 0 else 0.6
    return (0.10 * facet, 0.65 * facet, 0.95 * facet, 1)


def dollar(x, y):
    # A green banknote with a pale "$" in the middle.
    if abs(x) > 0.95 or abs(y) > 0.62:
        return (0, 0, 0, 0)
    if abs(x) > 0.85 or abs(y) > 0.52:
        return (0.10, 0.45, 0.18, 1)  # border
    note = (0.25, 0.70, 0.32, 1)
    pale = (0.85, 1.0, 0.85, 1)
    # The S: two arcs of radius r around (0, +-r), stroke width w, open on alternate sides.
    r, w = 0.17, 0.07
    for cy, open_side in ((r, 1), (-r, -1)):
        d = math.hypot(x, y - cy)
        if abs(d - r) < w:
            angle = math.atan2(y - cy, x)
            # Upper arc opens to the lower right, lower arc to the upper left.
            if open_side == 1 and -math.pi / 2 < angle < -0.2:
                continue
            if open_side == -1 and math.pi / 2 < angle < math.pi - 0.2 + 0.2 and angle > math.pi - 1.4:
                continue
            return pale
    if abs(x) < 0.035 and abs(y) < 0.50:
        return pale  # the bar
    return note


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shade in (("coin", coin), ("gem", gem), ("dollar", dollar)):
        path = os.path.join(OUT, name + ".png")
        write_png(path, SIZE, SIZE, render(shade))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
