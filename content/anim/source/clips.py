"""The game's animation clips, written as poses over time. Angles follow the rig's rest pose
(standing straight, arms down, facing +z): on limbs and the spine x < 0 swings forward, x > 0
backward; knees bend with x > 0, elbows with x < 0; feet point their toes down with x > 0. The
helpers' `side` mirrors y and z, so the same numbers read the same for both sides."""
import math

import rig
from authoring import ClipSpec, Pose, curve, wave


def other(side):
    return "Right" if side == "Left" else "Left"


# ------------------------------------------------------------------------------------------------
# Shared poses

def stand(p, knee=6.0):
    """Relaxed legs: a little give in the knees, feet flat."""
    for s in ("Left", "Right"):
        p.side(s, "UpperLeg", -knee / 2, 0, -2)
        p.side(s, "LowerLeg", knee)
        p.side(s, "Foot", -knee / 2, 0, 2)
    return p


def arms_down(p, swing=0.0):
    for s in ("Left", "Right"):
        p.side(s, "UpperArm", 3 + swing, 0, -6)
        p.side(s, "LowerArm", -12)
        p.side(s, "Hand", -5)
    return p


def carry_arms(p, bob=0.0):
    """Both hands forward at hip height, holding the stretcher's poles."""
    for s in ("Left", "Right"):
        p.side(s, "UpperArm", -32 + bob, 0, -8)
        p.side(s, "LowerArm", -38 - bob)
        p.side(s, "Hand", -15)
    return p


def leg(p, side, thigh, knee, foot_pitch, hips_pitch=0.0, spread=-2.0):
    """A leg by its thigh and knee angles and the foot's pitch relative to the ground."""
    p.side(side, "UpperLeg", thigh, 0, spread)
    p.side(side, "LowerLeg", knee)
    p.side(side, "Foot", foot_pitch - thigh - knee - hips_pitch, 0, -spread)


# ------------------------------------------------------------------------------------------------
# Walks: one cycle a second at speed 1 (the "WalkSpeed" parameter scales it). The left heel
# strikes at 0, the right at 0.5. The hips are lowered each key so that the lower foot just
# touches the ground: the feet meet the floor and push the body along.

WALK = {
    "thigh": [(0.0, -24), (0.15, -15), (0.3, -3), (0.45, 9), (0.58, 17), (0.68, 10), (0.8, -10), (0.9, -22), (1.0, -24)],
    "knee": [(0.0, 4), (0.12, 14), (0.3, 6), (0.45, 5), (0.58, 28), (0.7, 55), (0.8, 48), (0.92, 12), (1.0, 4)],
    "foot": [(0.0, -12), (0.12, 0), (0.45, 0), (0.58, 22), (0.7, 12), (0.82, -4), (0.92, -12), (1.0, -12)],
}
HIGH_STEP = {
    "thigh": [(0.0, -28), (0.15, -17), (0.3, -4), (0.45, 10), (0.56, 14), (0.66, -22), (0.76, -68), (0.88, -52), (1.0, -28)],
    "knee": [(0.0, 8), (0.12, 15), (0.3, 8), (0.45, 6), (0.56, 35), (0.66, 90), (0.76, 105), (0.88, 55), (1.0, 8)],
    "foot": [(0.0, -10), (0.12, 0), (0.45, 0), (0.56, 22), (0.68, 18), (0.8, 6), (0.9, -6), (1.0, -10)],
}


def walk_pose(table, lean, bob_arms, step_sway):
    def pose_at(t):
        p = Pose()
        hips_turn = 5 * math.cos(2 * math.pi * t)
        hips_roll = -3 * math.sin(2 * math.pi * t)
        p.set("Hips", 0, hips_turn, hips_roll)
        p.set("Spine", lean + 1.5 * math.cos(4 * math.pi * t), -hips_turn * 0.6, -hips_roll * 0.8)
        p.set("Chest", 0, -hips_turn * 0.4, -hips_roll * 0.2)
        p.set("Neck", -lean * 0.5)
        p.set("Head", -1.0 * math.cos(4 * math.pi * t))
        for side, phase in (("Left", 0.0), ("Right", 0.5)):
            ph = (t + phase) % 1.0
            leg(p, side, curve(table["thigh"], ph, 1.0), curve(table["knee"], ph, 1.0), curve(table["foot"], ph, 1.0))
        carry_arms(p, bob_arms * math.cos(4 * math.pi * t))
        p.hips = (step_sway * -math.sin(2 * math.pi * t), rig.REST["Hips"][1], 0.0)
        return p
    return pose_at


def foot_on_floor(side):
    def value(world, t):
        h = rig.foot_height(world, side)
        return max(0.0, min(1.0, 1.0 - (h - 0.012) / 0.03))
    return value


LEG_CURVES = {"LeftLegOnFloor": foot_on_floor("Left"), "RightLegOnFloor": foot_on_floor("Right")}


def carrier_walk():
    return ClipSpec("carrier_walk", 1.0, True, walk_pose(WALK, 4.0, 2.0, 0.02), keys=20, curves=LEG_CURVES)


def carrier_high_step():
    return ClipSpec("carrier_high_step", 1.0, True, walk_pose(HIGH_STEP, -3.0, 4.0, 0.03), keys=20, curves=LEG_CURVES)


def carrier_idle():
    def pose_at(t):
        p = stand(Pose())
        breath = math.sin(2 * math.pi * t / 2.0)
        p.set("Spine", 2 + 1.2 * breath)
        p.set("Chest", 0.8 * breath)
        p.set("Head", -0.8 * breath, 2 * math.sin(2 * math.pi * t / 4.0))
        carry_arms(p, 1.0 * breath)
        return p
    return ClipSpec("carrier_idle", 4.0, True, pose_at, keys=16)


# ------------------------------------------------------------------------------------------------
# Standing, turning, laughing and fright (carriers after the throw, and spectators)

def stand_idle():
    def pose_at(t):
        p = arms_down(stand(Pose()), 1.5 * math.sin(2 * math.pi * t / 3.0))
        breath = math.sin(2 * math.pi * t / 3.0)
        p.set("Spine", 1 + 1.2 * breath)
        p.set("Chest", 0.8 * breath)
        p.set("Head", -1 * breath)
        return p
    return ClipSpec("stand_idle", 3.0, True, pose_at, keys=12)


def spectator_idle():
    """Weight on one leg, then the other, looking about."""
    def pose_at(t):
        shift = math.sin(2 * math.pi * t / 6.0)
        p = Pose()
        for side, sign in (("Left", 1), ("Right", -1)):
            bend = 4 + 6 * max(0.0, -shift * sign)
            leg(p, side, -bend / 2, bend, 0, 0, -3)
        p.set("Hips", 0, 4 * shift, 2.5 * shift)
        p.set("Spine", 2, -2 * shift, -2.0 * shift)
        p.set("Chest", 0.8 * math.sin(2 * math.pi * t / 3.0))
        look = curve([(0, 0), (1.2, 0), (2.0, 28), (3.2, 28), (4.0, -5), (4.6, -22), (5.4, -22), (6.0, 0)], t, 6.0)
        p.set("Neck", 0, look * 0.4)
        p.set("Head", -2, look * 0.6, 0)
        arms_down(p, 2 * math.sin(2 * math.pi * t / 3.0))
        p.hips = (-0.03 * shift, rig.REST["Hips"][1], 0.0)
        return p
    return ClipSpec("spectator_idle", 6.0, True, pose_at, keys=24)


def turn_left():
    """Two shuffling steps on the spot while the body comes round to the left."""
    def pose_at(t):
        p = stand(Pose())
        lift_l = curve([(0.0, 0), (0.12, 0), (0.28, 1), (0.45, 0), (1.0, 0)], t)
        lift_r = curve([(0.0, 0), (0.42, 0), (0.6, 1), (0.78, 0), (1.0, 0)], t)
        for side, lift in (("Left", lift_l), ("Right", lift_r)):
            leg(p, side, -3 - 28 * lift, 6 + 55 * lift, -8 * lift)
        lead = curve([(0, 0), (0.15, -22), (0.55, -14), (0.9, 0), (1.0, 0)], t)
        p.set("Hips", 0, curve([(0, 0), (0.3, -8), (0.6, -4), (1.0, 0)], t), 0)
        p.set("Spine", 3, lead * 0.3)
        p.set("Neck", 0, lead * 0.3)
        p.set("Head", 0, lead * 0.6)
        arms_down(p)
        p.side("Left", "UpperArm", 3 - 12 * lift_r, 0, -8)
        p.side("Right", "UpperArm", 3 - 12 * lift_l, 0, -8)
        return p
    return ClipSpec("turn_left", 1.0, False, pose_at, keys=20)


def hands_on_belly(p, squeeze=0.0):
    for s in ("Left", "Right"):
        sign = 1 if s == "Left" else -1
        arm = rig.qmul(rig.qeuler((-22 - 4 * squeeze, 0, -18 * sign)), rig.qaxis(rig.Y, 62 * sign))
        p.quat(s + "UpperArm", arm)
        p.side(s, "LowerArm", -98 - 6 * squeeze)
        p.side(s, "Hand", 10)


def laugh():
    """Doubled over with laughter: bouncing shoulders, the head thrown back and forth."""
    def pose_at(t):
        u = (t % 0.5) / 0.5
        bounce = math.sin(2 * math.pi * u)
        p = stand(Pose(), 12 + 3 * bounce)
        p.set("Spine", 14 + 6 * bounce)
        p.set("Chest", 8 + 5 * bounce)
        p.set("Neck", -10 - 6 * bounce)
        p.set("Head", -14 - 10 * bounce, 6 * math.sin(2 * math.pi * t / 1.5), 5 * math.sin(2 * math.pi * t / 1.0))
        hands_on_belly(p, bounce)
        return p
    return ClipSpec("laugh", 1.5, True, pose_at, keys=18)


def fright_pose(p, k=1.0, shake=0.0):
    """Recoiling: knees bent, leaning away, hands up before the face."""
    knee = 6 + 34 * k
    for s in ("Left", "Right"):
        leg(p, s, -knee * 0.55 + 4 * k, knee, 0, 0, -2 - 6 * k)
    p.set("Hips", 0, 0, 0)
    p.set("Spine", -12 * k + shake, 0, shake * 0.5)
    p.set("Chest", -6 * k - shake * 0.5)
    p.set("Neck", 10 * k)
    p.set("Head", 8 * k - shake, -15 * k, 0)
    for s in ("Left", "Right"):
        sign = 1 if s == "Left" else -1
        p.side(s, "UpperArm", 3 - 108 * k + shake * sign, 0, -6 - 22 * k)
        p.side(s, "LowerArm", -12 - 78 * k - shake)
        p.side(s, "Hand", -5 - 30 * k, 0, 0)
    return p


def fright():
    def pose_at(t):
        k = curve([(0, 0), (0.12, 0.8), (0.3, 1.06), (0.55, 1.0)], t)
        return fright_pose(Pose(), k)
    return ClipSpec("fright", 0.55, False, pose_at, keys=11)


def scared():
    def pose_at(t):
        return fright_pose(Pose(), 1.0, 2.5 * math.sin(2 * math.pi * t / 0.2) + 1.0 * math.sin(2 * math.pi * t / 0.6))
    return ClipSpec("scared", 0.6, True, pose_at, keys=12)


# ------------------------------------------------------------------------------------------------
# The victim on land: lying, getting up from the back or the belly, angry idles.
# Get-ups end standing on the root, so the idle that follows starts where they end; the blender
# that hands the body from the ragdoll to the animation moves the root so the first pose lies
# where the ragdoll lies.

def lying_on_back(p, z=-0.62):
    p.set("Hips", -90)
    for s in ("Left", "Right"):
        leg(p, s, 0, 6, 0, 0, -5)
        p.side(s, "Foot", 25)
        p.side(s, "UpperArm", 0, 0, -14)
        p.side(s, "LowerArm", -10)
    p.set("Head", -8)
    p.hips = (0.0, 0.2, z)
    return p


def lying_on_belly(p, z=0.55):
    p.set("Hips", 88)
    for s in ("Left", "Right"):
        leg(p, s, 0, 8, 0, 0, -6)
        p.side(s, "Foot", 60)
        p.side(s, "UpperArm", -25, 0, -28)
        p.side(s, "LowerArm", -70)
    p.set("Head", -25, 25, 0)
    p.hips = (0.0, 0.2, z)
    return p


def lying():
    return ClipSpec("lying_on_back", 1.0, True, lambda t: lying_on_back(Pose()), keys=1)


def blend_poses(a, b, k):
    """Slerp between two poses (and lerp the hips)."""
    out = Pose()
    for name in set(a.rotations) | set(b.rotations):
        qa = a.rotations.get(name, rig.IDENTITY)
        qb = b.rotations.get(name, rig.IDENTITY)
        if sum(x * y for x, y in zip(qa, qb)) < 0:
            qb = tuple(-c for c in qb)
        out.rotations[name] = rig.qnorm(tuple(x + (y - x) * k for x, y in zip(qa, qb)))
    ha = a.hips or rig.REST["Hips"]
    hb = b.hips or rig.REST["Hips"]
    out.hips = tuple(x + (y - x) * k for x, y in zip(ha, hb))
    return out


def keyed_poses(keys):
    """A pose function through (time, pose) keys with eased blends between them."""
    def pose_at(t):
        if t <= keys[0][0]:
            return keys[0][1]
        for (t0, a), (t1, b) in zip(keys, keys[1:]):
            if t <= t1:
                u = (t - t0) / (t1 - t0)
                return blend_poses(a, b, u * u * (3 - 2 * u))
        return keys[-1][1]
    return pose_at


def standing_pose():
    p = arms_down(stand(Pose()))
    p.set("Spine", 2)
    p.hips = (0.0, rig.REST["Hips"][1], 0.0)
    return p


def get_up_from_back():
    sit_up = Pose()
    sit_up.set("Hips", -62)
    sit_up.set("Spine", 38).set("Chest", 14).set("Neck", 10).set("Head", 8)
    for s in ("Left", "Right"):
        leg(sit_up, s, -38, 92, 0, -62, -6)
        sit_up.side(s, "UpperArm", -55, 0, -12)
        sit_up.side(s, "LowerArm", -30)
    sit_up.hips = (0.0, 0.2, -0.56)

    seated = Pose()
    seated.set("Hips", -18)
    seated.set("Spine", 34).set("Chest", 12).set("Neck", 4)
    for s in ("Left", "Right"):
        leg(seated, s, -108, 128, 0, -18, -10)
        seated.side(s, "UpperArm", -62, 0, -10)
        seated.side(s, "LowerArm", -25)
    seated.hips = (0.0, 0.2, -0.42)

    squat = Pose()
    squat.set("Hips", 32)
    squat.set("Spine", 18).set("Chest", 6).set("Neck", -18).set("Head", -12)
    for s in ("Left", "Right"):
        leg(squat, s, -112, 128, 0, 32, -8)
        squat.side(s, "UpperArm", -70, 0, -10)
        squat.side(s, "LowerArm", -20)
    squat.hips = (0.0, 0.5, -0.12)

    rising = Pose()
    rising.set("Hips", 18)
    rising.set("Spine", 12).set("Neck", -8).set("Head", -6)
    for s in ("Left", "Right"):
        leg(rising, s, -56, 62, 0, 18, -4)
        rising.side(s, "UpperArm", -30, 0, -8)
        rising.side(s, "LowerArm", -25)
    rising.hips = (0.0, 0.8, -0.03)

    keys = [(0.0, lying_on_back(Pose())), (0.55, sit_up), (1.05, seated), (1.6, squat), (2.1, rising),
            (2.6, standing_pose())]
    return ClipSpec("get_up_from_back", 2.6, False, keyed_poses(keys), keys=26)


def get_up_from_belly():
    push = Pose()
    push.set("Hips", 80)
    push.set("Spine", -22).set("Chest", -10).set("Neck", -18).set("Head", -12)
    for s in ("Left", "Right"):
        leg(push, s, 0, 10, 0, 80, -6)
        push.side(s, "Foot", 55)
        push.side(s, "UpperArm", -78, 0, -16)
        push.side(s, "LowerArm", -10)
        push.side(s, "Hand", -60)
    push.hips = (0.0, 0.25, 0.5)

    kneel = Pose()
    kneel.set("Hips", 52)
    kneel.set("Spine", 12).set("Chest", 4).set("Neck", -30).set("Head", -20)
    for s in ("Left", "Right"):
        leg(kneel, s, -50, 112, -18, 52, -6)
        kneel.side(s, "UpperArm", -64, 0, -10)
        kneel.side(s, "LowerArm", -8)
        kneel.side(s, "Hand", -50)
    kneel.hips = (0.0, 0.5, 0.2)

    one_knee = Pose()
    one_knee.set("Hips", 12)
    one_knee.set("Spine", 16).set("Neck", -10).set("Head", -6)
    leg(one_knee, "Left", -92, 92, 0, 12, -4)
    leg(one_knee, "Right", -12, 100, -60, 12, -4)
    one_knee.side("Left", "UpperArm", -40, 0, -6)
    one_knee.side("Left", "LowerArm", -35)
    one_knee.side("Right", "UpperArm", -20, 0, -10)
    one_knee.side("Right", "LowerArm", -30)
    one_knee.hips = (0.0, 0.6, 0.04)

    rising = Pose()
    rising.set("Hips", 16)
    rising.set("Spine", 12).set("Neck", -6)
    leg(rising, "Left", -48, 58, 0, 16, -4)
    leg(rising, "Right", -22, 30, 0, 16, -4)
    arms_down(rising)
    rising.side("Left", "UpperArm", -20, 0, -8)
    rising.hips = (0.0, 0.85, 0.0)

    keys = [(0.0, lying_on_belly(Pose())), (0.6, push), (1.2, kneel), (1.75, one_knee), (2.2, rising),
            (2.6, standing_pose())]
    return ClipSpec("get_up_from_belly", 2.6, False, keyed_poses(keys), keys=26)


def angry_idle_a():
    """Shaking both fists and stamping."""
    def pose_at(t):
        p = stand(Pose(), 10)
        stamp = curve([(0, 0), (0.18, 1), (0.34, 1.05), (0.44, 0), (1.0, 0)], t, 1.0)
        leg(p, "Right", -4 - 34 * stamp, 10 + 52 * stamp, -4 * stamp)
        shake_l = math.sin(2 * math.pi * t * 4)
        shake_r = math.sin(2 * math.pi * (t * 4 + 0.5))
        for s, shake in (("Left", shake_l), ("Right", shake_r)):
            p.side(s, "UpperArm", -138 + 14 * shake, 0, -22)
            p.side(s, "LowerArm", -52 - 16 * shake)
            p.side(s, "Hand", -20)
        p.set("Spine", 10 + 3 * stamp, 0, 0)
        p.set("Chest", 4)
        p.set("Neck", -6)
        p.set("Head", -6 + 4 * math.sin(2 * math.pi * t * 4), 0, 4 * math.sin(2 * math.pi * t * 2))
        return p
    return ClipSpec("angry_idle_a", 1.0, True, pose_at, keys=16)


def angry_idle_b():
    """Hands on hips, shaking the head, tapping a foot."""
    def pose_at(t):
        p = stand(Pose(), 6)
        tap = max(0.0, math.sin(2 * math.pi * t / 0.4))
        leg(p, "Left", -10, 14, -18 * tap, 0, -6)
        for s in ("Left", "Right"):
            sign = 1 if s == "Left" else -1
            arm = rig.qmul(rig.qeuler((8, 0, -40 * sign)), rig.qaxis(rig.Y, 90 * sign))
            p.quat(s + "UpperArm", arm)
            p.side(s, "LowerArm", -82)
            p.side(s, "Hand", 0, 0, 20)
        p.set("Hips", 0, 0, 3)
        p.set("Spine", -3, 0, -2)
        p.set("Head", 4, 22 * math.sin(2 * math.pi * t / 0.8), 0)
        return p
    return ClipSpec("angry_idle_b", 1.6, True, pose_at, keys=24)


# ------------------------------------------------------------------------------------------------
# The victim in water. These clips shape the floating ragdoll through its joints, so only the
# joint rotations matter: the root and hips stay put.

def fall_in_water():
    """Arms flung up and legs kicking as the body goes under."""
    def pose_at(t):
        k = curve([(0, 0), (0.2, 1.0), (0.6, 0.85), (1.0, 0.6)], t)
        kick = math.sin(2 * math.pi * t * 2.5)
        p = Pose()
        for s, phase in (("Left", 0), ("Right", 0.5)):
            sign = 1 if s == "Left" else -1
            flap = math.sin(2 * math.pi * (t * 3 + phase))
            p.side(s, "UpperArm", -150 * k + 20 * flap, 0, -40 * k)
            p.side(s, "LowerArm", -20 - 20 * flap)
            p.side(s, "UpperLeg", -25 * k + 18 * kick * sign, 0, -10 * k)
            p.side(s, "LowerLeg", 30 * k + 20 * kick * sign)
            p.side(s, "Foot", 20)
        p.set("Spine", -18 * k)
        p.set("Head", -25 * k)
        return p
    return ClipSpec("fall_in_water", 1.0, False, pose_at, keys=20, grounded=False)


def struggle_in_water():
    """Flailing: the arms windmill in turns, the legs thrash."""
    def pose_at(t):
        p = Pose()
        for s, phase in (("Left", 0.0), ("Right", 0.5)):
            a = 2 * math.pi * (t / 0.8 + phase)
            p.side(s, "UpperArm", -110 + 55 * math.cos(a), 0, -35 + 15 * math.sin(a))
            p.side(s, "LowerArm", -35 - 25 * math.sin(a))
            p.side(s, "UpperLeg", -30 + 25 * math.sin(a), 0, -8)
            p.side(s, "LowerLeg", 45 + 30 * math.cos(a))
            p.side(s, "Foot", 25)
        p.set("Spine", -10 + 5 * math.sin(4 * math.pi * t / 0.8))
        p.set("Head", -20, 12 * math.sin(2 * math.pi * t / 0.8))
        return p
    return ClipSpec("struggle_in_water", 0.8, True, pose_at, keys=16, grounded=False)


def upright_in_water(p, t, arm):
    """Upright, head out, the legs pedalling in turns; `arm(p, side, a, phase)` poses each arm."""
    a = 2 * math.pi * t / 1.4
    for s, phase in (("Left", 0.0), ("Right", math.pi)):
        p.side(s, "UpperLeg", -42 + 16 * math.sin(a + phase), 0, -8)
        p.side(s, "LowerLeg", 72 + 30 * math.cos(a + phase))
        p.side(s, "Foot", 15 + 10 * math.sin(a + phase))
        arm(p, s, a, phase)
    p.set("Neck", -8)
    p.set("Head", -12, 10 * math.sin(a / 2))
    return a


def sculling_in_water():
    """Upright, head out: legs pedal in turns, hands scull to and fro (the pose the body takes as it
    enters the water)."""
    def scull(p, s, a, phase):
        sign = 1 if s == "Left" else -1
        arm = rig.qmul(rig.qeuler((-32, 0, -48 * sign)), rig.qaxis(rig.Y, 25 * math.sin(2 * a) * sign))
        p.quat(s + "UpperArm", arm)
        p.side(s, "LowerArm", -55)
        p.side(s, "Hand", 0, 0, -15 + 20 * math.sin(2 * a))

    def pose_at(t):
        p = Pose()
        a = upright_in_water(p, t, scull)
        p.set("Spine", 6 + 2 * math.sin(2 * a))
        return p
    return ClipSpec("sculling_in_water", 2.8, True, pose_at, keys=28, grounded=False)


def treading_water():
    """Upright, head out, waving for help: legs pedal in turns, both arms raised high above the
    head and waving in turns, so that they stand out of the water."""
    def wave(p, s, a, phase):
        w = math.sin(2 * a + phase)
        p.side(s, "UpperArm", -160 + 12 * w, 0, -28 + 10 * w)
        p.side(s, "LowerArm", -25 - 20 * w)
        p.side(s, "Hand", 0, 0, 25 * w)

    def pose_at(t):
        p = Pose()
        a = upright_in_water(p, t, wave)
        p.set("Spine", 4 + 2 * math.sin(2 * a))
        return p
    return ClipSpec("treading_water", 2.8, True, pose_at, keys=28, grounded=False)


# ------------------------------------------------------------------------------------------------
# The bed shake: the pivot the carrier's hand targets hang from rolls about the stretcher's
# long axis. Played by normalised time (0 = level, 1 = the furthest lean).

def bed_shake(name, direction):
    def pose_at(t):
        p = Pose()
        lean = curve([(0, 0), (0.5, 24), (1.0, 42)], t) * direction
        p.set("Pivot", 0, 0, -lean)
        return p
    return ClipSpec(name, 1.0, False, pose_at, keys=8, grounded=False, interpolation="Smooth", bones=["Pivot"])


def bed_level():
    def pose_at(t):
        return Pose()
    spec = ClipSpec("bed_level", 1.0, True, pose_at, keys=1, grounded=False, bones=["Pivot"])
    return spec


ALL = [carrier_walk, carrier_high_step, carrier_idle, stand_idle, spectator_idle, turn_left, laugh, fright, scared,
       lying, get_up_from_back, get_up_from_belly, angry_idle_a, angry_idle_b, fall_in_water, struggle_in_water,
       sculling_in_water, treading_water, lambda: bed_shake("bed_shake_right", 1), lambda: bed_shake("bed_shake_left", -1),
       bed_level]
