"""The humanoid rig shared by every character: bones, rest pose, the looks built from primitives,
and the small amount of rotation maths the authoring scripts need (the engine's conventions:
y up, z forward, x right; Euler degrees applied z, then x, then y)."""
import math

# ------------------------------------------------------------------------------------------------
# Quaternions (w, x, y, z) and vectors

def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def qaxis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)
IDENTITY = (1.0, 0.0, 0.0, 0.0)


def qeuler(e):
    x, y, z = e
    return qmul(qmul(qaxis(Y, y), qaxis(X, x)), qaxis(Z, z))


def qnorm(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def qrot(q, v):
    w, x, y, z = q
    p = (0.0, v[0], v[1], v[2])
    r = qmul(qmul(q, p), (w, -x, -y, -z))
    return (r[1], r[2], r[3])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def euler_from_quat(q):
    """The engine's EulerFromQuat: angles in [0, 360), rounded for content."""
    w, x, y, z = qnorm(q)
    # Rotation matrix, m[row][col]
    m = [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
         [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
         [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]
    sx = max(-1.0, min(1.0, -m[1][2]))
    if abs(sx) < 0.99999:
        ex = math.asin(sx)
        ey = math.atan2(m[0][2], m[2][2])
        ez = math.atan2(m[1][0], m[1][1])
    else:
        ex = math.copysign(math.pi / 2, sx)
        ey = math.atan2(-m[2][0], m[0][0])
        ez = 0.0

    def wrap(d):
        d = math.degrees(d)
        d = round(d, 1)
        if d <= -180:
            d += 360
        if d > 180:
            d -= 360
        return 0.0 if d == 0 else d
    return [wrap(ex), wrap(ey), wrap(ez)]


# ------------------------------------------------------------------------------------------------
# Bones: name, parent, rest local position. Rest rotations are all identity: standing straight,
# arms hanging at the sides, facing +z.

BONES = [
    ("Hips", None, (0.0, 0.95, 0.0)),
    ("Spine", "Hips", (0.0, 0.10, 0.0)),
    ("Chest", "Spine", (0.0, 0.18, 0.0)),
    ("Neck", "Chest", (0.0, 0.24, 0.0)),
    ("Head", "Neck", (0.0, 0.08, 0.0)),
    ("LeftUpperArm", "Chest", (-0.21, 0.20, 0.0)),
    ("LeftLowerArm", "LeftUpperArm", (0.0, -0.27, 0.0)),
    ("LeftHand", "LeftLowerArm", (0.0, -0.25, 0.0)),
    ("RightUpperArm", "Chest", (0.21, 0.20, 0.0)),
    ("RightLowerArm", "RightUpperArm", (0.0, -0.27, 0.0)),
    ("RightHand", "RightLowerArm", (0.0, -0.25, 0.0)),
    ("LeftUpperLeg", "Hips", (-0.10, -0.04, 0.0)),
    ("LeftLowerLeg", "LeftUpperLeg", (0.0, -0.42, 0.0)),
    ("LeftFoot", "LeftLowerLeg", (0.0, -0.41, 0.0)),
    ("LeftToes", "LeftFoot", (0.0, -0.06, 0.12)),
    ("RightUpperLeg", "Hips", (0.10, -0.04, 0.0)),
    ("RightLowerLeg", "RightUpperLeg", (0.0, -0.42, 0.0)),
    ("RightFoot", "RightLowerLeg", (0.0, -0.41, 0.0)),
    ("RightToes", "RightFoot", (0.0, -0.06, 0.12)),
]
BONE_NAMES = [b[0] for b in BONES]
PARENT = {b[0]: b[1] for b in BONES}
REST = {b[0]: b[2] for b in BONES}
CHILDREN = {name: [b[0] for b in BONES if b[1] == name] for name in BONE_NAMES}
HUMANOID = BONE_NAMES  # every bone is a humanoid bone, under its own name


def bone_path(name):
    parts = []
    while name:
        parts.append(name)
        name = PARENT[name]
    return "/".join(reversed(parts))


# ------------------------------------------------------------------------------------------------
# Looks: primitive shapes on bones. Sizes follow the engine's meshes: box 1 x 1 x 1, sphere of
# diameter 1, capsule and cylinder 2 high and 1 across along y. Roles pick the material.

LOOKS = [
    # bone, object name, mesh, position, scale, role
    ("Hips", "PelvisLook", "Box", (0.0, -0.01, 0.0), (0.32, 0.17, 0.20), "trousers"),
    ("Spine", "BellyLook", "Capsule", (0.0, 0.09, 0.0), (0.31, 0.13, 0.21), "shirt"),
    ("Chest", "ChestLook", "Capsule", (0.0, 0.10, 0.0), (0.38, 0.15, 0.23), "shirt"),
    ("Neck", "NeckLook", "Cylinder", (0.0, 0.04, 0.0), (0.09, 0.05, 0.09), "skin"),
    ("Head", "HeadLook", "Sphere", (0.0, 0.12, 0.0), (0.25, 0.27, 0.25), "skin"),
    ("Head", "HairLook", "Sphere", (0.0, 0.185, -0.015), (0.265, 0.17, 0.265), "hair"),
    ("Head", "NoseLook", "Sphere", (0.0, 0.11, 0.125), (0.05, 0.05, 0.05), "skin"),
    ("Head", "LeftEyeLook", "Sphere", (-0.05, 0.145, 0.108), (0.035, 0.035, 0.035), "eyes"),
    ("Head", "RightEyeLook", "Sphere", (0.05, 0.145, 0.108), (0.035, 0.035, 0.035), "eyes"),
    ("LeftUpperArm", "LeftUpperArmLook", "Capsule", (0.0, -0.13, 0.0), (0.095, 0.155, 0.095), "shirt"),
    ("LeftLowerArm", "LeftLowerArmLook", "Capsule", (0.0, -0.12, 0.0), (0.08, 0.14, 0.08), "skin"),
    ("LeftHand", "LeftHandLook", "Sphere", (0.0, -0.05, 0.0), (0.085, 0.11, 0.06), "skin"),
    ("RightUpperArm", "RightUpperArmLook", "Capsule", (0.0, -0.13, 0.0), (0.095, 0.155, 0.095), "shirt"),
    ("RightLowerArm", "RightLowerArmLook", "Capsule", (0.0, -0.12, 0.0), (0.08, 0.14, 0.08), "skin"),
    ("RightHand", "RightHandLook", "Sphere", (0.0, -0.05, 0.0), (0.085, 0.11, 0.06), "skin"),
    ("LeftUpperLeg", "LeftUpperLegLook", "Capsule", (0.0, -0.20, 0.0), (0.13, 0.24, 0.13), "trousers"),
    ("LeftLowerLeg", "LeftLowerLegLook", "Capsule", (0.0, -0.20, 0.0), (0.11, 0.23, 0.11), "trousers"),
    ("LeftFoot", "LeftFootLook", "Box", (0.0, -0.04, 0.04), (0.10, 0.08, 0.20), "shoes"),
    ("LeftToes", "LeftToesLook", "Box", (0.0, 0.005, 0.03), (0.10, 0.05, 0.06), "shoes"),
    ("RightUpperLeg", "RightUpperLegLook", "Capsule", (0.0, -0.20, 0.0), (0.13, 0.24, 0.13), "trousers"),
    ("RightLowerLeg", "RightLowerLegLook", "Capsule", (0.0, -0.20, 0.0), (0.11, 0.23, 0.11), "trousers"),
    ("RightFoot", "RightFootLook", "Box", (0.0, -0.04, 0.04), (0.10, 0.08, 0.20), "shoes"),
    ("RightToes", "RightToesLook", "Box", (0.0, 0.005, 0.03), (0.10, 0.05, 0.06), "shoes"),
]


def surface_points(mesh, position, size):
    """Points on a look's surface, in its bone's frame: enough to find the lowest point."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    pts = []
    if mesh == "Box":
        for sx in (-1, 1):
            for sy in (-1, 1):
                for sz in (-1, 1):
                    pts.append((sx * hx, sy * hy, sz * hz))
    elif mesh in ("Sphere",):
        for i in range(-2, 3):
            for j in range(8):
                lat = math.radians(i * 45)
                lon = math.radians(j * 45)
                pts.append((hx * math.cos(lat) * math.cos(lon), hy * math.sin(lat), hz * math.cos(lat) * math.sin(lon)))
    else:  # capsule and cylinder: 2 high along y
        r = size[0] / 2
        half = size[1]  # the mesh is 2 high, scaled by size[1]
        inner = max(0.0, half - r) if mesh == "Capsule" else half
        for j in range(8):
            lon = math.radians(j * 45)
            cx, cz = math.cos(lon) * hx, math.sin(lon) * hz
            pts.append((cx, inner, cz))
            pts.append((cx, -inner, cz))
            if mesh == "Capsule":
                pts.append((cx * 0.7, inner + r * 0.7, cz * 0.7))
                pts.append((cx * 0.7, -inner - r * 0.7, cz * 0.7))
        if mesh == "Capsule":
            pts.append((0, half, 0))
            pts.append((0, -half, 0))
    return [add(p, position) for p in pts]


SURFACE = {}
for _bone, _name, _mesh, _pos, _size, _role in LOOKS:
    SURFACE.setdefault(_bone, []).extend(surface_points(_mesh, _pos, _size))


# ------------------------------------------------------------------------------------------------
# Forward kinematics of a pose: {bone: quaternion}, optional hips position; root at the origin.

def world_pose(rotations, hips_position=None, root_rotation=IDENTITY):
    world = {}
    for name, parent, rest in BONES:
        local_pos = hips_position if (name == "Hips" and hips_position is not None) else rest
        local_rot = rotations.get(name, IDENTITY)
        if parent is None:
            pos = qrot(root_rotation, local_pos)
            rot = qmul(root_rotation, local_rot)
        else:
            ppos, prot = world[parent]
            pos = add(ppos, qrot(prot, local_pos))
            rot = qmul(prot, local_rot)
        world[name] = (pos, rot)
    return world


def lowest_point(world, bones=None):
    low = 1e9
    for name in bones or BONE_NAMES:
        pos, rot = world[name]
        for p in SURFACE.get(name, []):
            low = min(low, add(pos, qrot(rot, p))[1])
    return low


def foot_height(world, side):
    return lowest_point(world, [side + "Foot", side + "Toes"])
