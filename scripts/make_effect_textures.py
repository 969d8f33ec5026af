#!/usr/bin/env python3
# python3 scripts/make_effect_textures.py content/effects/textures
# Writes the effects' small textures (RGBA PNG) with the standard library only.
import math, struct, zlib, sys
def png(path, w, h, px):
    raw = b''.join(b'\x00' + bytes(sum((px(x, y) for x in range(w)), ())) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
                           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
def clamp(v): return max(0, min(255, int(round(v))))
def cover(d, aa=1.0):  # coverage of a shape whose signed distance (negative inside) is d pixels
    return max(0.0, min(1.0, 0.5 - d / aa))
out = sys.argv[1]
# A droplet: a hard white disc with a one-pixel soft rim.
def droplet(x, y, n=32):
    d = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) - (n / 2 - 1.5)
    return (255, 255, 255, clamp(255 * cover(d)))
png(out + '/droplet.png', 32, 32, droplet)
# A ring: white, thin, soft at both edges.
def ring(x, y, n=128):
    r = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2)
    d = abs(r - (n / 2 - 8)) - 4.0
    return (255, 255, 255, clamp(255 * cover(d, 2.0)))
png(out + '/splash_ring.png', 128, 128, ring)
# A confetti paper: a white rectangle with crisp edges.
def paper(x, y, w=32, h=16):
    d = max(abs(x + 0.5 - w / 2) - (w / 2 - 1), abs(y + 0.5 - h / 2) - (h / 2 - 1))
    return (255, 255, 255, clamp(255 * cover(d)))
png(out + '/confetti.png', 32, 16, paper)
# A "Z": white strokes with a navy outline, so it reads on a pale ground and a pale sky.
def segdist(px, py, ax, ay, bx, by):
    vx, vy, wx, wy = bx - ax, by - ay, px - ax, py - ay
    t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
    return math.hypot(wx - t * vx, wy - t * vy)
def zee(x, y, n=64):
    px, py = x + 0.5, y + 0.5
    d = min(segdist(px, py, 14, 14, 50, 14), segdist(px, py, 50, 14, 14, 50), segdist(px, py, 14, 50, 50, 50))
    inner, outer = cover(d - 5.0), cover(d - 9.0)
    c = [255 * inner + 30 * (1 - inner)] * 2 + [255 * inner + 90 * (1 - inner)]
    return (clamp(c[0]), clamp(c[1]), clamp(c[2]), clamp(255 * outer))
png(out + '/sleep_z.png', 64, 64, zee)
