#!/usr/bin/env python3
"""Draws the currency icons of the UI sprite set (coin, gem, dollar) as PNG files.

The icons are drawn from simple shapes with 4x4 supersampling, using only the standard library,
so they can be made again on any machine:  python3 scripts/make_sprites.py
"""
import math
import os

from png_art import render, write_png

SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "ui_assets", "icons")


def render_icon(shade):
    """shade(x, y) for a point in [-1, 1]^2, y up."""
    return render(SIZE, SIZE, lambda x, y: shade(x / SIZE * 2 - 1, y / SIZE * 2 - 1))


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
        write_png(path, SIZE, SIZE, render_icon(shade))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
