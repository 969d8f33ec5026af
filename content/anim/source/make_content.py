#!/usr/bin/env python3
"""Writes the character rigs, looks, materials, animation clips and controllers below content/.

    python3 content/anim/source/make_content.py            # write the content files
    python3 content/anim/source/make_content.py --preview /tmp/anim   # also stick-figure PNGs

The JSON files are what the game loads; this script is their source, so edit it (and run it)
rather than the files it writes."""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the content folder free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import authoring  # noqa: E402
import clips  # noqa: E402
import rig  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))
ANIM = "anim"
CHARACTERS = "characters"
MATERIALS = "characters/materials"


# ------------------------------------------------------------------------------------------------
# JSON with short arrays on one line

def dumps(value, indent=0):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        flat = json.dumps(value)
        if len(flat) <= 88 and not any(isinstance(v, dict) for v in value.values()) and indent > 0:
            return flat
        items = [pad + "  " + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        flat = json.dumps(value)
        if len(flat) <= 96 and not any(isinstance(v, dict) for v in value):
            return flat
        if all(not isinstance(v, (dict, list)) or len(json.dumps(v)) <= 60 for v in value) and \
                not any(isinstance(v, dict) for v in value):
            return "[\n" + ",\n".join(pad + "  " + json.dumps(v) for v in value) + "\n" + pad + "]"
        return "[\n" + ",\n".join(pad + "  " + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


def write(path, value):
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(dumps(value) + "\n")


# ------------------------------------------------------------------------------------------------
# Materials

COLORS = {
    "skin_light": [0.96, 0.80, 0.68], "skin_tan": [0.84, 0.63, 0.46], "skin_dark": [0.52, 0.36, 0.25],
    "hair_brown": [0.36, 0.22, 0.12], "hair_black": [0.10, 0.08, 0.07], "hair_blond": [0.93, 0.80, 0.45],
    "hair_red": [0.72, 0.30, 0.12], "hair_grey": [0.72, 0.72, 0.72], "eyes": [0.06, 0.06, 0.08],
    "carrier_shirt": [0.96, 0.55, 0.10], "carrier_trousers": [0.20, 0.25, 0.45], "shoes_dark": [0.16, 0.12, 0.10],
    "pyjama_top": [0.55, 0.75, 0.96], "pyjama_bottom": [0.40, 0.58, 0.90],
    "shirt_red": [0.86, 0.22, 0.20], "shirt_green": [0.30, 0.70, 0.32], "shirt_purple": [0.56, 0.36, 0.76],
    "trousers_khaki": [0.70, 0.62, 0.45], "trousers_denim": [0.25, 0.36, 0.62], "trousers_grey": [0.45, 0.45, 0.48],
    "shoes_white": [0.92, 0.92, 0.90],
    "bed_frame": [0.55, 0.35, 0.20], "bed_mattress": [0.96, 0.96, 0.92], "bed_blanket": [0.86, 0.30, 0.36],
    "bed_pillow": [1.0, 1.0, 1.0],
    "car_red": [0.86, 0.16, 0.12], "car_glass": [0.60, 0.80, 0.92], "car_tyre": [0.10, 0.10, 0.10],
    "car_hubcap": [0.80, 0.80, 0.82], "car_headlight": [1.0, 0.95, 0.70], "car_taillight": [0.90, 0.10, 0.10],
    "car_bumper": [0.30, 0.30, 0.32],
}


def material(name):
    return MATERIALS + "/" + name + ".json"


def write_materials():
    for name, color in COLORS.items():
        write(material(name), {"asset": "Material", "shader": "Lit", "properties": {"_Color": color}})


# ------------------------------------------------------------------------------------------------
# Rigs

PALETTES = {
    "default": {"skin": "skin_light", "hair": "hair_brown", "eyes": "eyes", "shirt": "shirt_green",
                "trousers": "trousers_denim", "shoes": "shoes_dark"},
    "carrier": {"skin": "skin_tan", "hair": "hair_black", "eyes": "eyes", "shirt": "carrier_shirt",
                "trousers": "carrier_trousers", "shoes": "shoes_dark"},
    "victim": {"skin": "skin_light", "hair": "hair_red", "eyes": "eyes", "shirt": "pyjama_top",
               "trousers": "pyjama_bottom", "shoes": "skin_light"},
    "spectator_a": {"skin": "skin_light", "hair": "hair_blond", "eyes": "eyes", "shirt": "shirt_red",
                    "trousers": "trousers_denim", "shoes": "shoes_white"},
    "spectator_b": {"skin": "skin_dark", "hair": "hair_black", "eyes": "eyes", "shirt": "shirt_purple",
                    "trousers": "trousers_khaki", "shoes": "shoes_dark"},
    "spectator_c": {"skin": "skin_tan", "hair": "hair_grey", "eyes": "eyes", "shirt": "shirt_green",
                    "trousers": "trousers_grey", "shoes": "shoes_dark"},
}


def humanoid_map():
    return {name: "#" + rig.bone_path(name) for name in rig.HUMANOID}


# Ragdoll bodies: mass, collider, joint (connected body, X low/high, Y, Z limits, drive spring, damper).
# A joint's X angle is the body's own turn about its x axis relative to the connected body, so
# the X limits read like the clips' x angles (knees bend positive, elbows negative). Colliders
# are slim enough that parts which are not joined do not touch in the rest pose.
RAGDOLL = {
    "Hips": (10.0, ("Box", {"size": [0.26, 0.18, 0.20], "center": [0, -0.01, 0]}), None),
    "Spine": (12.0, ("Capsule", {"radius": 0.14, "height": 0.48, "center": [0, 0.21, 0]}),
              ("Hips", -25, 70, 35, 30, 2400, 90)),
    "Head": (4.0, ("Sphere", {"radius": 0.13, "center": [0, 0.12, 0]}), ("Hips/Spine", -50, 45, 70, 35, 500, 25)),
    "LeftUpperArm": (2.0, ("Capsule", {"radius": 0.05, "height": 0.30, "center": [0, -0.135, 0]}),
                     ("Hips/Spine", -165, 45, 85, 150, 700, 35)),
    "LeftLowerArm": (1.5, ("Capsule", {"radius": 0.04, "height": 0.27, "center": [0, -0.125, 0]}),
                     ("Hips/Spine/Chest/LeftUpperArm", -150, 5, 80, 5, 500, 25)),
    "LeftHand": (0.8, ("Box", {"size": [0.07, 0.11, 0.05], "center": [0, -0.05, 0]}),
                 ("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm", -70, 70, 20, 40, 120, 6)),
    "LeftUpperLeg": (6.0, ("Capsule", {"radius": 0.06, "height": 0.44, "center": [0, -0.22, 0]}),
                     ("Hips", -120, 45, 35, 45, 1800, 70)),
    "LeftLowerLeg": (3.5, ("Capsule", {"radius": 0.055, "height": 0.42, "center": [0, -0.2, 0]}),
                     ("Hips/LeftUpperLeg", -5, 150, 10, 5, 1400, 55)),
    "LeftFoot": (1.0, ("Box", {"size": [0.09, 0.08, 0.24], "center": [0, -0.04, 0.06], "friction": 1.0}),
                 ("Hips/LeftUpperLeg/LeftLowerLeg", -35, 65, 15, 30, 400, 20)),
}
for _left in list(RAGDOLL):
    if _left.startswith("Left"):
        mass, collider, joint = RAGDOLL[_left]
        if joint:
            joint = (joint[0].replace("Left", "Right"),) + joint[1:]
        RAGDOLL[_left.replace("Left", "Right")] = (mass, collider, joint)


def ragdoll_components(name):
    if name not in RAGDOLL:
        return []
    mass, (shape, fields), joint = RAGDOLL[name]
    out = [{"type": "Rigidbody", "mass": mass}]
    out.append(dict({"type": shape + "Collider"}, **fields))
    if joint:
        connected, low, high, ylim, zlim, spring, damper = joint
        drive = {"positionSpring": spring, "positionDamper": damper}
        out.append({
            "type": "ConfigurableJoint", "connectedBody": "#" + connected,
            "axis": [1, 0, 0], "secondaryAxis": [0, 1, 0],
            "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
            "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited",
            "lowAngularXLimit": {"limit": low}, "highAngularXLimit": {"limit": high},
            "angularYLimit": {"limit": ylim}, "angularZLimit": {"limit": zlim},
            "rotationDriveMode": "XYAndZ", "angularXDrive": drive, "angularYZDrive": drive,
        })
    return out


def bone_node(name, looks, physics, palette, extra=None):
    """extra: more components by bone name."""
    extra = extra or {}
    node = {"name": name}
    pos = rig.REST[name]
    node["transform"] = {"position": [round(c, 4) for c in pos]}
    components = (ragdoll_components(name) if physics else []) + extra.get(name, [])
    if components:
        node["components"] = components
    children = []
    if looks:
        for bone, look_name, mesh, lpos, lscale, role in rig.LOOKS:
            if bone != name:
                continue
            children.append({"name": look_name, "transform": {"position": list(lpos), "scale": list(lscale)},
                             "components": [{"type": "MeshRenderer", "mesh": mesh,
                                             "material": material(PALETTES[palette][role])}]})
    for child in rig.CHILDREN[name]:
        children.append(bone_node(child, looks, physics, palette, extra))
    if children:
        node["children"] = children
    return node


def rig_template(looks, physics, animator_extra=None):
    animator = {"type": "Animator", "humanoid": humanoid_map()}
    if animator_extra:
        animator.update(animator_extra)
    return {"name": "Humanoid", "components": [animator], "children": [bone_node("Hips", looks, physics, "default")]}


def palette_overrides(palette):
    """Overrides that dress a looked rig in a palette."""
    out = {}
    for bone, look_name, mesh, lpos, lscale, role in rig.LOOKS:
        chosen = PALETTES[palette][role]
        if chosen == PALETTES["default"][role]:
            continue
        out[rig.bone_path(bone) + "/" + look_name] = {"components": {"MeshRenderer": {"material": material(chosen)}}}
    return out


def layer_overrides(layer):
    return {rig.bone_path(b): {"layer": layer} for b in rig.BONE_NAMES}


def controller_override(path, extra=None):
    fields = {"controller": path}
    if extra:
        fields.update(extra)
    return {"": {"components": {"Animator": fields}}}


def merged(*dicts):
    out = {}
    for d in dicts:
        for k, v in d.items():
            if k in out:
                for kk, vv in v.items():
                    if kk in out[k] and isinstance(out[k][kk], dict):
                        out[k][kk] = dict(out[k][kk], **vv)
                    else:
                        out[k][kk] = vv
            else:
                out[k] = json.loads(json.dumps(v))
    return out


def write_characters():
    write(CHARACTERS + "/humanoid_rig.json", rig_template(looks=False, physics=False))
    write(CHARACTERS + "/humanoid.json", rig_template(looks=True, physics=False))
    write(CHARACTERS + "/humanoid_ragdoll.json", rig_template(looks=True, physics=True, animator_extra={"enabled": False}))

    # The carrier: an invisible animated copy that walks, the visible ragdoll that follows it, and
    # the bed-shake animator whose pivot carries the hand targets.
    write(CHARACTERS + "/carrier_animated.json", {
        "template": "characters/humanoid_rig.json", "name": "Animated",
        "overrides": controller_override(ANIM + "/carrier_walk_controller.json")})
    write(CHARACTERS + "/carrier_ragdoll.json", {
        "template": "characters/humanoid_ragdoll.json", "name": "Ragdoll",
        "overrides": merged(controller_override(ANIM + "/carrier_ragdoll_controller.json"), layer_overrides(10),
                            palette_overrides("carrier"))})
    write(CHARACTERS + "/carrier_bed_shake.json", {
        "name": "BedShake",
        "components": [{"type": "Animator", "controller": ANIM + "/bed_shake_controller.json"}],
        # Placed for a carrier with the bed on its right: the pivot lies on the bed's centre line
        # (so a roll lifts one side of the bed and lowers the other) and the hands on its edge.
        "children": [{"name": "Pivot", "transform": {"position": [0.75, 1.0, 0]}, "children": [
            {"name": "LeftHandTarget", "transform": {"position": [-0.64, 0.05, 0.26], "rotation": [-80, 25, 0]}},
            {"name": "RightHandTarget", "transform": {"position": [-0.48, 0.0, 0.12], "rotation": [-80, 0, 20]}}]}]})
    write(CHARACTERS + "/carrier.json", {
        "name": "Carrier",
        "children": [{"template": "characters/carrier_animated.json"}, {"template": "characters/carrier_ragdoll.json"},
                     {"template": "characters/carrier_bed_shake.json"}]})

    # The victim: the ragdoll that sleeps, flies and gets up, and the hidden copy that shapes it in water.
    write(CHARACTERS + "/victim_ragdoll.json", victim_ragdoll())
    write(CHARACTERS + "/victim_animated.json", {
        "template": "characters/humanoid_rig.json", "name": "Animated", "active": False,
        "overrides": controller_override(ANIM + "/victim_water_controller.json")})
    write(CHARACTERS + "/victim.json", victim())

    for variant in ("a", "b", "c"):
        write(CHARACTERS + "/spectator_%s.json" % variant, {
            "template": "characters/humanoid.json", "name": "Spectator",
            "overrides": merged(controller_override(ANIM + "/spectator_controller.json"),
                                palette_overrides("spectator_" + variant))})

    write(CHARACTERS + "/bed.json", bed())
    write(CHARACTERS + "/car.json", car())


def victim_ragdoll():
    """The victim's ragdoll, written out in full: its hips carry the contact relay, which an
    override of a copied rig cannot add."""
    animator = {"type": "Animator", "humanoid": humanoid_map(), "enabled": False,
                "controller": ANIM + "/victim_ragdoll_controller.json"}
    return {"name": "Ragdoll",
            "components": [animator,
                           {"type": "VictimRagdoll", "_ragdollHead": "#Hips/Spine/Chest/Neck/Head:Rigidbody",
                            "waterUpForceCoeff": VICTIM_WATER_UP_FORCE,
                            "ragdollHips": "#Hips:Rigidbody"},
                           {"type": "GetUpBlender", "withGetUpAnimation": True}],
            "children": [bone_node("Hips", True, True, "victim", {"Hips": [{"type": "VictimHipsCollision"}]})]}


# How hard the head is pulled up to the surface once the victim has been in water for a while
# (a velocity change per fixed step for each unit of depth): the head alone holds up the body, so
# it settles short of its aim by about 3.2 / this; at 80 the whole head is out (its centre of
# mass 0.16 above the surface, the neck 0.04) and the raised arms of the treading stand above it.
VICTIM_WATER_UP_FORCE = 80.0


def victim():
    """Lies on its back, head towards +z; the root stays upright so that getting up stands it up."""
    return {
        "name": "Victim",
        "components": [{"type": "Victim", "animCharAnimator": "#Animated:Animator",
                        "ragdollCharAnimator": "#Ragdoll:Animator", "_victimRagdoll": "#Ragdoll:VictimRagdoll",
                        "sleepParticles": "#Sleep:ParticleSystem", "_victimRagdollRoot": "#Ragdoll",
                        "ragdollBlender": "#Ragdoll:GetUpBlender", "_victimRagdollHips": "#Ragdoll/Hips"}],
        "children": [
            {"template": "characters/victim_ragdoll.json",
             "overrides": {"": {"components": {"VictimRagdoll": {"_animatedCharacter": "#Animated"}}},
                           "Hips": {"transform": {"position": [0, 0.12, -0.05], "rotation": [-90, 180, 0]}}}},
            {"template": "characters/victim_animated.json"},
            {"template": "effects/sleep.json", "name": "Sleep", "transform": {"position": [0, 0.45, 0.7]}}]}


def part(name, mesh, position, size, mat, rotation=None):
    transform = {"position": position, "scale": size}
    if rotation:
        transform["rotation"] = rotation
    return {"name": name, "transform": transform,
            "components": [{"type": "MeshRenderer", "mesh": mesh, "material": material(mat)}]}


def bed():
    """The bed the carriers carry: its origin at the middle of the frame, the head end at +z."""
    parts = [
        part("Frame", "Box", [0, 0, 0], [0.95, 0.12, 2.3], "bed_frame"),
        part("Mattress", "Box", [0, 0.12, 0], [0.86, 0.14, 2.16], "bed_mattress"),
        part("Blanket", "Box", [0, 0.2, -0.25], [0.92, 0.05, 1.6], "bed_blanket"),
        part("Pillow", "Capsule", [0, 0.24, 0.82], [0.22, 0.3, 0.34], "bed_pillow", [0, 0, 90]),
        part("Headboard", "Box", [0, 0.2, 1.13], [0.95, 0.5, 0.07], "bed_frame"),
        part("Footboard", "Box", [0, 0.12, -1.13], [0.95, 0.3, 0.07], "bed_frame"),
    ]
    for i, (x, z) in enumerate(((-0.42, -1.08), (0.42, -1.08), (-0.42, 1.08), (0.42, 1.08))):
        parts.append(part("Leg%d" % (i + 1), "Box", [x, -0.16, z], [0.07, 0.22, 0.07], "bed_frame"))
    return {"name": "Bed", "children": parts}


def car():
    """A small car, its origin on the ground under its middle, facing +z."""
    parts = [
        part("Body", "Box", [0, 0.55, 0], [1.7, 0.6, 3.7], "car_red"),
        part("Cabin", "Box", [0, 1.08, -0.2], [1.5, 0.5, 1.9], "car_red"),
        part("Windscreen", "Box", [0, 1.08, 0.76], [1.36, 0.4, 0.04], "car_glass"),
        part("RearWindow", "Box", [0, 1.08, -1.16], [1.36, 0.4, 0.04], "car_glass"),
        part("LeftWindows", "Box", [-0.76, 1.08, -0.2], [0.04, 0.36, 1.6], "car_glass"),
        part("RightWindows", "Box", [0.76, 1.08, -0.2], [0.04, 0.36, 1.6], "car_glass"),
        part("FrontBumper", "Box", [0, 0.35, 1.88], [1.74, 0.16, 0.1], "car_bumper"),
        part("RearBumper", "Box", [0, 0.35, -1.88], [1.74, 0.16, 0.1], "car_bumper"),
        part("LeftHeadlight", "Sphere", [-0.6, 0.62, 1.84], [0.22, 0.16, 0.08], "car_headlight"),
        part("RightHeadlight", "Sphere", [0.6, 0.62, 1.84], [0.22, 0.16, 0.08], "car_headlight"),
        part("LeftTaillight", "Box", [-0.65, 0.65, -1.86], [0.22, 0.12, 0.04], "car_taillight"),
        part("RightTaillight", "Box", [0.65, 0.65, -1.86], [0.22, 0.12, 0.04], "car_taillight"),
    ]
    # Each wheel is an unturned pivot on its axle, so the game spins it about its local x axis; the
    # tyre and the hubcap lie on their sides below it.
    for name, x, z in (("FrontLeft", -0.82, 1.2), ("FrontRight", 0.82, 1.2), ("RearLeft", -0.82, -1.2),
                       ("RearRight", 0.82, -1.2)):
        outwards = 0.13 if x > 0 else -0.13
        parts.append({"name": name + "Wheel", "transform": {"position": [x, 0.34, z]}, "children": [
            part("Tyre", "Cylinder", [0, 0, 0], [0.68, 0.12, 0.68], "car_tyre", [0, 0, 90]),
            part("Hubcap", "Cylinder", [outwards, 0, 0], [0.34, 0.02, 0.34], "car_hubcap", [0, 0, 90]),
            # A spoke on the hubcap shows the wheel turning.
            part("Spoke", "Box", [outwards * 1.1, 0, 0], [0.03, 0.3, 0.08], "car_tyre")]})
    return {"name": "Car", "children": parts}


# ------------------------------------------------------------------------------------------------
# Clips and controllers

def clip_path(name):
    return ANIM + "/" + name + ".json"


def param(name, kind, default=None):
    p = {"name": name, "type": kind}
    if default is not None:
        p["default"] = default
    return p


def cond(parameter, mode="If", threshold=None):
    c = {"parameter": parameter, "mode": mode}
    if threshold is not None:
        c["threshold"] = threshold
    return c


def state(name, clip=None, **extra):
    s = {"name": name}
    if clip:
        s["clip"] = clip_path(clip)
    s.update(extra)
    return s


def controller(parameters, states, any_state=None, default=None, ik=True):
    layer = {"name": "Base"}
    if default:
        layer["defaultState"] = default
    if not ik:
        layer["ikPass"] = False
    layer["states"] = states
    if any_state:
        layer["anyStateTransitions"] = any_state
    return {"asset": "AnimatorController", "parameters": parameters, "layers": [layer]}


def write_controllers():
    write(ANIM + "/carrier_walk_controller.json", controller(
        [param("Walk", "Bool", False), param("WalkSpeed", "Float", 1.0), param("WalkAnimation", "Float", 0.0),
         param("LeftLegOnFloor", "Float", 1.0), param("RightLegOnFloor", "Float", 1.0)],
        [state("Idle", "carrier_idle",
               transitions=[{"to": "Walk", "conditions": [cond("Walk")], "duration": 0.15}]),
         state("Walk", speedParameter="WalkSpeed",
               blend={"parameter": "WalkAnimation", "motions": [
                   {"clip": clip_path("carrier_walk"), "threshold": 0.0},
                   {"clip": clip_path("carrier_high_step"), "threshold": 1.0}]},
               transitions=[{"to": "Idle", "conditions": [cond("Walk", "IfNot")], "duration": 0.25}])],
        default="Idle"))

    write(ANIM + "/carrier_ragdoll_controller.json", controller(
        [param("TurnLeft", "Trigger"), param("Laugh", "Trigger"), param("Fear", "Trigger")],
        [state("Stand", "stand_idle"),
         state("Turn Left", "turn_left", transitions=[{"to": "Stand", "exitTime": 1.0, "duration": 0.2}]),
         state("Laugh", "laugh"),
         state("Fear", "fright", transitions=[{"to": "Scared", "exitTime": 1.0, "duration": 0.1}]),
         state("Scared", "scared")],
        any_state=[{"to": "Turn Left", "conditions": [cond("TurnLeft")], "duration": 0.15},
                   {"to": "Laugh", "conditions": [cond("Laugh")], "duration": 0.2},
                   {"to": "Fear", "conditions": [cond("Fear")], "duration": 0.08}],
        default="Stand"))

    write(ANIM + "/bed_shake_controller.json", controller(
        [],
        [state("Bed Level", "bed_level", speed=0.0),
         state("Bed Shake Right Animation", "bed_shake_right", speed=0.0),
         state("Bed Shake Left Animation", "bed_shake_left", speed=0.0)],
        default="Bed Level", ik=False))

    write(ANIM + "/victim_ragdoll_controller.json", controller(
        [param("GetUpFromBack", "Bool", False), param("GetUpFromBelly", "Bool", False),
         param("AngryVariation", "Float", 0.0)],
        [state("Lying", "lying_on_back"),
         state("Get Up From Back", "get_up_from_back", transitions=[{"to": "Angry", "exitTime": 0.96, "duration": 0.3}]),
         state("Get Up From Belly", "get_up_from_belly", transitions=[{"to": "Angry", "exitTime": 0.96, "duration": 0.3}]),
         state("Angry", blend={"parameter": "AngryVariation", "motions": [
             {"clip": clip_path("angry_idle_a"), "threshold": 0.0},
             {"clip": clip_path("angry_idle_b"), "threshold": 1.0}]})],
        # Each bool is on for a single animation pass, so they act like triggers and must be
        # taken from wherever the animator stands, at once (the ragdoll pose is blended out).
        any_state=[{"to": "Get Up From Back", "conditions": [cond("GetUpFromBack")], "duration": 0.0},
                   {"to": "Get Up From Belly", "conditions": [cond("GetUpFromBelly")], "duration": 0.0}],
        default="Lying"))

    write(ANIM + "/victim_water_controller.json", controller(
        [param("FallInWater", "Trigger"), param("Treading", "Trigger")],
        [state("Floating", "sculling_in_water", speed=0.5),
         state("Fall In Water", "fall_in_water", transitions=[{"to": "Struggle", "exitTime": 1.0, "duration": 0.2}]),
         state("Struggle", "struggle_in_water"),
         state("Treading", "treading_water")],
        any_state=[{"to": "Fall In Water", "conditions": [cond("FallInWater")], "duration": 0.1},
                   {"to": "Treading", "conditions": [cond("Treading")], "duration": 0.6}],
        default="Floating", ik=False))

    write(ANIM + "/spectator_controller.json", controller(
        [param("Laugh", "Trigger"), param("Fear", "Trigger")],
        [state("Idle", "spectator_idle"),
         state("Laugh", "laugh", transitions=[{"to": "Idle", "exitTime": 2.0, "duration": 0.4}]),
         state("Fear", "fright", transitions=[{"to": "Scared", "exitTime": 1.0, "duration": 0.1}]),
         state("Scared", "scared")],
        any_state=[{"to": "Laugh", "conditions": [cond("Laugh")], "duration": 0.2},
                   {"to": "Fear", "conditions": [cond("Fear")], "duration": 0.08}],
        default="Idle", ik=False))


def write_requirements():
    """What the game's code names, checked against the controllers by the content checker."""
    def req(controller_name, parameters=(), states=(), curves=()):
        out = {"controller": ANIM + "/" + controller_name + ".json"}
        if parameters:
            out["parameters"] = [{"name": n, "type": t} for n, t in parameters]
        if states:
            out["states"] = list(states)
        if curves:
            out["curves"] = list(curves)
        return out
    write(ANIM + "/game_requirements.json", {"asset": "AnimatorRequirements", "controllers": [
        req("carrier_walk_controller",
            [("Walk", "Bool"), ("WalkSpeed", "Float"), ("WalkAnimation", "Float"), ("LeftLegOnFloor", "Float"),
             ("RightLegOnFloor", "Float")], curves=["LeftLegOnFloor", "RightLegOnFloor"]),
        req("carrier_ragdoll_controller", [("TurnLeft", "Trigger"), ("Laugh", "Trigger"), ("Fear", "Trigger")]),
        req("bed_shake_controller", states=["Bed Shake Right Animation", "Bed Shake Left Animation"]),
        req("victim_ragdoll_controller",
            [("GetUpFromBack", "Bool"), ("GetUpFromBelly", "Bool"), ("AngryVariation", "Float")]),
        req("victim_water_controller", [("FallInWater", "Trigger"), ("Treading", "Trigger")]),
        req("spectator_controller", [("Laugh", "Trigger"), ("Fear", "Trigger")]),
    ]})


def write_clips(preview_dir=None):
    for make in clips.ALL:
        spec = make()
        write(clip_path(spec.name), spec.to_json())
        if preview_dir and not spec.bones:
            os.makedirs(preview_dir, exist_ok=True)
            authoring.preview(spec, os.path.join(preview_dir, spec.name + ".png"))


def main():
    preview_dir = None
    if "--preview" in sys.argv:
        preview_dir = sys.argv[sys.argv.index("--preview") + 1]
    write_materials()
    write_characters()
    write_clips(preview_dir)
    write_controllers()
    write_requirements()


if __name__ == "__main__":
    main()
