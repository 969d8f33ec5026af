"""Helpers for authoring clips as functions of time: smooth key curves, pose building, sampling
into the engine's clip format (with the hips lowered onto the ground where asked), and previews."""
import math

import rig


def curve(keys, t, period=None):
    """Catmull-Rom through (time, value) keys; wraps with `period` (a key at the period repeats
    the first), holds the end values without one."""
    if period is not None:
        if keys[-1][0] >= period - 1e-9:
            keys = keys[:-1]
        t = t % period
        ext = [(k[0] - period, k[1]) for k in keys[-2:]] + list(keys) + [(k[0] + period, k[1]) for k in keys[:2]]
        flat_ends = False
    else:
        if t <= keys[0][0]:
            return keys[0][1]
        if t >= keys[-1][0]:
            return keys[-1][1]
        ext = [keys[0]] + list(keys) + [keys[-1]]
        flat_ends = True
    for i in range(1, len(ext) - 2):
        t0, v0 = ext[i]
        t1, v1 = ext[i + 1]
        if t0 <= t <= t1 and t1 > t0:
            tp, vp = ext[i - 1]
            tn, vn = ext[i + 2]
            h = t1 - t0
            m0 = 0.0 if (flat_ends and i == 1) else (v1 - vp) / (t1 - tp)
            m1 = 0.0 if (flat_ends and i == len(ext) - 3) else (vn - v0) / (tn - t0)
            u = (t - t0) / h
            u2, u3 = u * u, u * u * u
            return ((2 * u3 - 3 * u2 + 1) * v0 + (u3 - 2 * u2 + u) * h * m0 + (-2 * u3 + 3 * u2) * v1 +
                    (u3 - u2) * h * m1)
    return ext[-3][1]


def wave(t, period, amplitude, phase=0.0):
    return amplitude * math.sin(2 * math.pi * (t / period + phase))


class Pose:
    """Bone rotations being built: Euler degrees per bone, or quaternions for composed turns."""

    def __init__(self):
        self.rotations = {}
        self.hips = None  # hips local position; None keeps the rest position (then grounded)

    def set(self, bone, x=0.0, y=0.0, z=0.0):
        self.rotations[bone] = rig.qeuler((x, y, z))
        return self

    def quat(self, bone, q):
        self.rotations[bone] = q
        return self

    def side(self, side, bone, x=0.0, y=0.0, z=0.0):
        """Mirrored helper: y and z flip sign on the right side, so poses read the same for both."""
        s = 1 if side == "Left" else -1
        return self.set(side + bone, x, y * s, z * s)


def hips_for_ground(pose, clearance=0.0):
    """Hips position that puts the lowest point of the body on the ground (y = clearance)."""
    hips = pose.hips if pose.hips is not None else rig.REST["Hips"]
    world = rig.world_pose(pose.rotations, hips)
    low = rig.lowest_point(world)
    return (hips[0], hips[1] - low + clearance, hips[2])


def _r(v, digits):
    v = round(v, digits)
    return 0.0 if v == 0 else v


class ClipSpec:
    def __init__(self, name, length, loop, pose_at, keys=16, grounded=True, interpolation="Smooth",
                 curves=None, bones=None, key_times=None):
        self.name = name
        self.length = length
        self.loop = loop
        self.pose_at = pose_at
        self.keys = keys
        self.grounded = grounded
        self.interpolation = interpolation
        self.curves = curves or {}  # name -> function(world pose, t) -> value
        self.bones = bones  # a fixed set of animated bones (non-humanoid clips)
        self.key_times = key_times

    def times(self):
        if self.key_times is not None:
            return self.key_times
        n = self.keys
        return [self.length * i / n for i in range(n + (0 if self.loop else 1))]

    def sample(self, t):
        pose = self.pose_at(t)
        hips = hips_for_ground(pose) if self.grounded else pose.hips
        return pose, hips

    def to_json(self):
        times = self.times()
        samples = [self.sample(t) for t in times]
        bones = {}
        names = self.bones or rig.BONE_NAMES
        for name in names:
            rots = [s[0].rotations.get(name, rig.IDENTITY) for s in samples]
            if all(abs(abs(q[0]) - 1) < 1e-9 for q in rots) and name != "Hips":
                continue
            track = {}
            keys = [[_r(t, 4), rig.euler_from_quat(q)] for t, q in zip(times, rots)]
            if all(k[1] == keys[0][1] for k in keys):
                keys = keys[:1]
            # The hips always say how they turn: a character whose rest pose lies down (the
            # victim on the bed) would otherwise keep lying under a clip that stands it up.
            if name == "Hips" or not (len(keys) == 1 and keys[0][1] == [0.0, 0.0, 0.0]):
                track["rotation"] = keys
            if name == "Hips" and any(s[1] is not None for s in samples):
                pos = [[_r(t, 4), [_r(c, 4) for c in (s[1] or rig.REST["Hips"])]] for t, s in zip(times, samples)]
                if all(p[1] == pos[0][1] for p in pos):
                    pos = pos[:1]
                track["position"] = pos
            if track:
                bones[name] = track
        out = {"asset": "AnimationClip", "length": self.length, "loop": self.loop}
        if self.interpolation != "Smooth":
            out["interpolation"] = self.interpolation
        out["bones"] = bones
        if self.curves:
            curves = {}
            for cname, fn in self.curves.items():
                values = []
                ctimes = [self.length * i / 48 for i in range(49)]
                for t in ctimes:
                    pose, hips = self.sample(t)
                    values.append((t, _r(fn(rig.world_pose(pose.rotations, hips), t), 2)))
                # Keep only the keys where the value changes slope.
                kept = [values[0]]
                for i in range(1, len(values) - 1):
                    if not (values[i - 1][1] == values[i][1] == values[i + 1][1]):
                        kept.append(values[i])
                kept.append(values[-1])
                curves[cname] = [[_r(t, 4), v] for t, v in kept]
            out["curves"] = curves
        return out


# ------------------------------------------------------------------------------------------------
# Previews: stick figures from the side and the front, for checking poses by eye (PNG files).

SEGMENTS = [(b[1], b[0]) for b in rig.BONES if b[1]]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(b"\xff" * (w * h * 3))

    def dot(self, x, y, color, r=1):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                xi, yi = int(x + dx), int(y + dy)
                if 0 <= xi < self.w and 0 <= yi < self.h:
                    i = (yi * self.w + xi) * 3
                    self.px[i:i + 3] = bytes(color)

    def line(self, x1, y1, x2, y2, color, r=1):
        n = int(max(abs(x2 - x1), abs(y2 - y1))) + 1
        for i in range(n + 1):
            u = i / n
            self.dot(x1 + (x2 - x1) * u, y1 + (y2 - y1) * u, color, r)

    def circle(self, x, y, radius, color):
        for i in range(48):
            a = 2 * math.pi * i / 48
            self.dot(x + radius * math.cos(a), y + radius * math.sin(a), color, 0)

    def save(self, path):
        import struct
        import zlib
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            c = kind + data
            return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def preview(spec, path, frames=8):
    times = [spec.length * i / frames for i in range(frames + (0 if spec.loop else 1))]
    cell_w, cell_h = 200, 240
    canvas = Canvas(cell_w * len(times), cell_h * 2)
    for i, t in enumerate(times):
        pose, hips = spec.sample(t)
        world = rig.world_pose(pose.rotations, hips)
        for row, axis in enumerate((2, 0)):
            ox, oy = cell_w * i + cell_w / 2, cell_h * (row + 1) - 30

            def p(v):
                return ox + (v[axis] if axis == 2 else -v[axis]) * 100 * (1 if axis == 2 else 1), oy - v[1] * 100
            canvas.line(cell_w * i, oy, cell_w * (i + 1) - 6, oy, (120, 180, 120), 0)
            canvas.line(cell_w * (i + 1) - 2, 0, cell_w * (i + 1) - 2, cell_h * 2, (200, 200, 200), 0)
            for a, b in SEGMENTS:
                (x1, y1), (x2, y2) = p(world[a][0]), p(world[b][0])
                color = (200, 40, 40) if "Left" in b else ((40, 40, 200) if "Right" in b else (40, 40, 40))
                canvas.line(x1, y1, x2, y2, color, 1)
            hx, hy = p(rig.add(world["Head"][0], rig.qrot(world["Head"][1], (0, 0.12, 0))))
            canvas.circle(hx, hy, 13, (40, 40, 40))
            nx, ny = p(rig.add(world["Head"][0], rig.qrot(world["Head"][1], (0, 0.11, 0.13))))
            canvas.dot(nx, ny, (40, 40, 40), 2)
            for side, color in (("Left", (200, 40, 40)), ("Right", (40, 40, 200))):
                pos, rot = world[side + "Foot"]
                for a, b in (((0, -0.08, -0.06), (0, -0.08, 0.18)), ((0, 0, 0), (0, -0.08, -0.06))):
                    (x1, y1), (x2, y2) = p(rig.add(pos, rig.qrot(rot, a))), p(rig.add(pos, rig.qrot(rot, b)))
                    canvas.line(x1, y1, x2, y2, color, 0)
            # time marker: a bar whose length is t / length
            canvas.line(cell_w * i + 4, 6, cell_w * i + 4 + (cell_w - 12) * (t / spec.length), 6, (0, 0, 0), 1)
    canvas.save(path)
