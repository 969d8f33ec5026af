#!/usr/bin/env python3
"""Makes the game's low-poly models as glTF 2.0 files in content/models/ (standard library only).

Run it after editing: `python3 scripts/make_models.py`. Shapes are built in the game's world
(x right, y up, z forward; a triangle's outward normal is cross(b - a, c - a)) and written with z
mirrored, which is how glTF's right-handed world holds them; the game mirrors them back on loading.
Every part is a node of its own with flat-shaded triangles, so a template can give each part its
own material and move it on its own (the car's wheels spin about their local x axes).
"""
import base64
import json
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "content", "models")


def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def norm(a):
    l = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / l, a[1] / l, a[2] / l)


class Mesh:
    """Flat-shaded triangles; convex pieces are turned to face away from their own centre."""

    def __init__(self):
        self.tris = []

    def piece(self, faces):
        """faces: convex polygons (lists of points) of one convex solid."""
        pts = [p for f in faces for p in f]
        centre = mul(pts[0], 0.0)
        for p in pts: centre = add(centre, p)
        centre = mul(centre, 1.0 / len(pts))
        for f in faces:
            for i in range(1, len(f) - 1):
                a, b, c = f[0], f[i], f[i + 1]
                n = cross(sub(b, a), sub(c, a))
                mid = mul(add(add(a, b), c), 1.0 / 3.0)
                if dot(n, sub(mid, centre)) < 0: b, c = c, b
                self.tris.append((a, b, c))
        return self

    def box(self, lo, hi):
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        c = [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
        quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        return self.piece([[c[i] for i in q] for q in quads])

    def prism_x(self, profile, x0, x1):
        """A convex profile in (z, y) extruded along x."""
        left = [(x0, y, z) for z, y in profile]
        right = [(x1, y, z) for z, y in profile]
        faces = [left, right]
        n = len(profile)
        for i in range(n):
            j = (i + 1) % n
            faces.append([left[i], left[j], right[j], right[i]])
        return self.piece(faces)

    def cylinder_x(self, centre, radius, width, segments=12):
        cx, cy, cz = centre
        ring = [(cz + radius * math.cos(2 * math.pi * k / segments), cy + radius * math.sin(2 * math.pi * k / segments))
                for k in range(segments)]
        return self.prism_x(ring, cx - width / 2, cx + width / 2)

    def frustum_y(self, centre, r0, r1, height, segments=7, twist=0.0):
        cx, cy, cz = centre
        lo = [(cx + r0 * math.cos(2 * math.pi * k / segments), cy, cz + r0 * math.sin(2 * math.pi * k / segments))
              for k in range(segments)]
        hi = [(cx + r1 * math.cos(2 * math.pi * k / segments + twist), cy + height,
               cz + r1 * math.sin(2 * math.pi * k / segments + twist)) for k in range(segments)]
        faces = [lo, hi]
        for i in range(segments):
            j = (i + 1) % segments
            faces.append([lo[i], lo[j], hi[j]])
            faces.append([lo[i], hi[j], hi[i]])
        return self.piece(faces)

    def blob(self, centre, radius, squash=(1.0, 1.0, 1.0), seed=1, jitter=0.12):
        """A faceted rock or leaf ball: an icosahedron split once, its corners pushed in and out."""
        t = (1 + math.sqrt(5)) / 2
        v = [norm(p) for p in [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t),
                               (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
        f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6),
             (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10),
             (8, 6, 7), (9, 8, 1)]
        cache = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                cache[key] = len(v)
                v.append(norm(mul(add(v[a], v[b]), 0.5)))
            return cache[key]

        faces = []
        for a, b, c in f:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            faces += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]

        def place(i):
            h = math.sin((i + 1) * 12.9898 * seed) * 43758.5453
            r = radius * (1 + jitter * (2 * (h - math.floor(h)) - 1))
            p = v[i]
            return (centre[0] + p[0] * r * squash[0], centre[1] + p[1] * r * squash[1], centre[2] + p[2] * r * squash[2])

        for a, b, c in faces:
            pa, pb, pc = place(a), place(b), place(c)
            n = cross(sub(pb, pa), sub(pc, pa))
            if dot(n, sub(mul(add(add(pa, pb), pc), 1 / 3), centre)) < 0: pb, pc = pc, pb
            self.tris.append((pa, pb, pc))
        return self


def write_gltf(name, nodes):
    """nodes: [(node name, Mesh, translation in our world)]; all children of one root node."""
    data = bytearray()
    views, accessors, meshes, gl_nodes = [], [], [], []

    def view(blob, target):
        while len(data) % 4: data.append(0)
        views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(blob), "target": target})
        data.extend(blob)
        return len(views) - 1

    for node_name, mesh, at in nodes:
        positions, normals = [], []
        for a, b, c in mesh.tris:
            n = norm(cross(sub(b, a), sub(c, a)))
            for p in (a, b, c):
                positions.append((p[0], p[1], -p[2]))  # glTF holds our world with z mirrored
                normals.append((n[0], n[1], -n[2]))
        count = len(positions)
        pos_blob = b"".join(struct.pack("<3f", *p) for p in positions)
        nrm_blob = b"".join(struct.pack("<3f", *p) for p in normals)
        idx_blob = b"".join(struct.pack("<I", i) for i in range(count))
        lo = [min(p[k] for p in positions) for k in range(3)]
        hi = [max(p[k] for p in positions) for k in range(3)]
        accessors.append({"bufferView": view(pos_blob, 34962), "componentType": 5126, "count": count, "type": "VEC3",
                          "min": [round(x, 6) for x in lo], "max": [round(x, 6) for x in hi]})
        accessors.append({"bufferView": view(nrm_blob, 34962), "componentType": 5126, "count": count, "type": "VEC3"})
        accessors.append({"bufferView": view(idx_blob, 34963), "componentType": 5125, "count": count, "type": "SCALAR"})
        base = len(accessors) - 3
        meshes.append({"name": node_name, "primitives": [
            {"attributes": {"POSITION": base, "NORMAL": base + 1}, "indices": base + 2, "mode": 4}]})
        node = {"name": node_name, "mesh": len(meshes) - 1}
        if any(at): node["translation"] = [at[0], at[1], -at[2]]
        gl_nodes.append(node)
    root = {"name": name, "children": list(range(1, len(gl_nodes) + 1))}
    gltf = {
        "asset": {"version": "2.0", "generator": "Bedlam scripts/make_models.py"},
        "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [root] + gl_nodes,
        "meshes": meshes, "accessors": accessors, "bufferViews": views,
        "buffers": [{"byteLength": len(data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(data)).decode()}],
    }
    with open(os.path.join(OUT, name + ".gltf"), "w") as f:
        json.dump(gltf, f, indent=1)
        f.write("\n")


def car():
    # 3.6 long, 1.6 wide; wheels of radius 0.32 at x +-0.74, z +-1.15. Forward is +z.
    body = Mesh().prism_x([(-1.8, 0.28), (1.8, 0.28), (1.85, 0.62), (1.55, 0.86), (-1.6, 0.9), (-1.85, 0.6)], -0.8, 0.8)
    glass = Mesh().prism_x([(-1.15, 0.86), (0.75, 0.86), (0.3, 1.38), (-0.95, 1.4)], -0.7, 0.7)
    trim = Mesh().box((-0.82, 0.2, 1.72), (0.82, 0.4, 1.9)).box((-0.82, 0.2, -1.9), (0.82, 0.4, -1.72))
    lights = Mesh().box((-0.7, 0.62, 1.83), (-0.42, 0.74, 1.88)).box((0.42, 0.62, 1.83), (0.7, 0.74, 1.88))
    wheel = Mesh().cylinder_x((0, 0, 0), 0.32, 0.26, 12).cylinder_x((0, 0, 0), 0.17, 0.3, 8)
    write_gltf("car", [("Body", body, (0, 0, 0)), ("Glass", glass, (0, 0, 0)), ("Bumpers", trim, (0, 0, 0)),
                       ("Headlights", lights, (0, 0, 0)),
                       ("WheelFL", wheel, (-0.74, 0.32, 1.15)), ("WheelFR", wheel, (0.74, 0.32, 1.15)),
                       ("WheelRL", wheel, (-0.74, 0.32, -1.15)), ("WheelRR", wheel, (0.74, 0.32, -1.15))])


def bed():
    # The bed's frame top at y 0.06, 0.95 wide, 2.3 long, head at +z; legs down to y -0.27.
    frame = Mesh().box((-0.475, -0.06, -1.15), (0.475, 0.06, 1.15))
    frame.box((-0.475, -0.05, 1.1), (0.475, 0.45, 1.165)).box((-0.475, -0.05, -1.165), (0.475, 0.27, -1.1))
    legs = Mesh()
    for x in (-0.42, 0.42):
        for z in (-1.08, 1.08):
            legs.frustum_y((x, -0.27, z), 0.035, 0.045, 0.22, 6)
    mattress = Mesh().prism_x([(-1.08, 0.05), (1.08, 0.05), (1.1, 0.16), (1.07, 0.19), (-1.07, 0.19), (-1.1, 0.16)],
                              -0.43, 0.43)
    blanket = Mesh().prism_x([(-1.05, 0.12), (0.55, 0.12), (0.58, 0.2), (0.5, 0.225), (-1.02, 0.225), (-1.07, 0.2)],
                             -0.465, 0.465)
    pillow = Mesh().blob((0, 0.26, 0.82), 0.2, (1.45, 0.45, 0.8), seed=3, jitter=0.05)
    write_gltf("bed", [("Frame", frame, (0, 0, 0)), ("Legs", legs, (0, 0, 0)), ("Mattress", mattress, (0, 0, 0)),
                       ("Blanket", blanket, (0, 0, 0)), ("Pillow", pillow, (0, 0, 0))])


def tree():
    # Trunk from the ground to 1.6, a crown of three leaf balls around 2.2.
    trunk = Mesh().frustum_y((0, 0, 0), 0.2, 0.12, 1.7, 7, twist=0.2)
    crown = Mesh().blob((0, 2.15, 0), 0.95, (1, 0.9, 1), seed=1).blob((0.45, 1.75, 0.2), 0.6, seed=2)
    crown.blob((-0.4, 1.85, -0.25), 0.62, seed=5)
    write_gltf("tree", [("Trunk", trunk, (0, 0, 0)), ("Crown", crown, (0, 0, 0))])


def water_edge():
    # A shore 30 wide along x: a stone kerb falling from the ground (y 0) towards the water (+z),
    # with rocks lying along it.
    kerb = Mesh().prism_x([(-0.3, 0.0), (0.05, 0.08), (0.4, -0.2), (0.55, -0.9), (-0.3, -0.9)], -15, 15)
    rocks = Mesh()
    for i, x in enumerate([-13.6, -11.2, -8.9, -5.8, -3.1, 3.3, 6.2, 8.7, 11.5, 13.8]):
        r = 0.35 + 0.12 * ((i * 7) % 3)
        rocks.blob((x, 0.02, 0.25 + 0.1 * (i % 2)), r, (1.3, 0.6, 1.0), seed=i + 11, jitter=0.2)
    write_gltf("water_edge", [("Kerb", kerb, (0, 0, 0)), ("Rocks", rocks, (0, 0, 0))])


def ground_detail():
    # What streams past a running team: mown stripes across the track (flat, just above the ground,
    # under the roads and the ice) and tufts of grass on the hills either side (tops at y 0.6).
    stripes = Mesh()
    z = -3.0
    while z < 39.0:
        stripes.box((-7.0, 0.002, z), (7.0, 0.004, z + 0.8))
        z += 1.6
    tufts = Mesh()
    rng = __import__("random").Random(7)
    for x0, x1, z1 in ((-12.8, -7.4, 35.5), (7.4, 12.8, 43.5)):
        for _ in range(70):
            x, zz = rng.uniform(x0, x1), rng.uniform(-3.5, z1)
            r, h = rng.uniform(0.08, 0.14), rng.uniform(0.14, 0.26)
            tip = (x + rng.uniform(-0.04, 0.04), 0.6 + h, zz + rng.uniform(-0.04, 0.04))
            base = [(x + r * math.cos(a), 0.6, zz + r * math.sin(a)) for a in (0.3, 2.4, 4.5)]
            tufts.piece([[base[0], base[1], tip], [base[1], base[2], tip], [base[2], base[0], tip], base])
    write_gltf("ground_detail", [("Stripes", stripes, (0, 0, 0)), ("Tufts", tufts, (0, 0, 0))])


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    car()
    bed()
    tree()
    water_edge()
    ground_detail()
