#!/usr/bin/env python3
"""Draws the UI's shape sprites as PNG files: a white disc, a white pill for buttons, a long thin one for bars, and
the tutorial hand pointer. White shapes are tinted by the images that show them. Also the game's icon, in
content/ui/app_icon/.

Shapes are signed distances sampled 4x4 per pixel, using only the standard library, so they can be
made again on any machine:  python3 scripts/make_ui_sprites.py
"""
import math
import os

from png_art import render, write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "ui", "sprites")


def capsule(x, y, ax, ay, bx, by, r):
    """Distance to a capsule between (ax, ay) and (bx, by) of radius r (negative inside)."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) - r


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def disc(x, y):
    return (1, 1, 1, 1) if math.hypot(x - 64, y - 64) <= 62 else (0, 0, 0, 0)


def pill(x, y):
    return (1, 1, 1, 1) if rounded_box(x, y, 192, 64, 190, 62, 62) <= 0 else (0, 0, 0, 0)


def bar(x, y):
    return (1, 1, 1, 1) if rounded_box(x, y, 256, 24, 255, 23, 23) <= 0 else (0, 0, 0, 0)


def hand(x, y):
    """A hand pointing up with its index finger, fingertip at the top centre (the press point);
    the other fingers are curled across the palm."""
    finger = capsule(x, y, 112, 120, 112, 224, 24)
    curled = [capsule(x, y, 150, cy, 196, cy, 17) for cy in (126, 96, 66)]
    thumb = capsule(x, y, 70, 100, 100, 62, 20)
    palm = rounded_box(x, y, 148, 88, 64, 56, 30)
    wrist = rounded_box(x, y, 146, 22, 48, 26, 10)
    d = min([finger, palm, wrist, thumb] + curled)
    if d > 0:
        return (0, 0, 0, 0)
    if d > -7:
        return (0.22, 0.16, 0.12, 1)  # outline
    # The curled fingers and the thumb lie over the palm: their edges show as creases.
    for part in curled + [thumb]:
        if -6 < part <= 0:
            return (0.60, 0.44, 0.34, 1)
    return (1.0, 0.86, 0.72, 1)


def preset_icon(color):
    """The icon of a colour preset: a filled dot in a ring, green for the preset in use, gray otherwise."""
    def shade(x, y):
        d = math.hypot(x - 32, y - 32)
        if d > 30:
            return (0, 0, 0, 0)
        if d > 24 or d < 16:
            return color + (1,)
        return (1, 1, 1, 1)
    return shade


def app_icon(size):
    """The game's icon (the window's and the installed page's): the big yellow button on the
    game's night blue, with a white stretcher across it. Square and full bleed, with everything
    inside the middle 80%, so a launcher may cut it to a circle."""
    def shade(x, y):
        u, v = x / size * 128, y / size * 128
        stretcher = min(rounded_box(u, v, 64, 66, 34, 9, 6), capsule(u, v, 18, 66, 110, 66, 3.2))
        legs = min(capsule(u, v, 44, 57, 44, 48, 3.2), capsule(u, v, 84, 57, 84, 48, 3.2))
        if min(stretcher, legs) <= 0:
            return (1, 1, 1, 1)
        if math.hypot(u - 64, v - 64) <= 46:
            return (1.0, 0.82, 0.25, 1)
        return (0.106, 0.165, 0.227, 1)
    return shade


def main():
    shapes = (("disc", 128, 128, disc), ("pill", 384, 128, pill), ("bar", 512, 48, bar), ("hand", 256, 256, hand),
              ("preset_green", 64, 64, preset_icon((0.30, 0.75, 0.35))),
              ("preset_gray", 64, 64, preset_icon((0.55, 0.55, 0.58))))
    for name, w, h, shade in shapes:
        path = os.path.join(OUT, name + ".png")
        write_png(path, w, h, render(w, h, shade))
        print("wrote", os.path.normpath(path))
    icons = os.path.join(OUT, "..", "app_icon")
    os.makedirs(icons, exist_ok=True)
    for size in (192, 512):
        path = os.path.join(icons, "icon-%d.png" % size)
        write_png(path, size, size, render(size, size, app_icon(size)))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
