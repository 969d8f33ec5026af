#!/usr/bin/env python3
"""Copies of the shipped content, each with one kind of fault a level designer could make.

For every row the content checker must exit 1 listing an error that names the faulty file, and
the game must still end cleanly on its own (exit status 0 or 1, no signal, no sanitizer report)
with a message that names the file. Faults in the scene end the game with that message; faults in
a level drop the level with a warning, and the next level is played.

usage: mutated_content.py BEDLAM CONTENT_DIR
"""
import concurrent.futures
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

BEDLAM, CONTENT = sys.argv[1], sys.argv[2]


def load(root, path):
    with open(os.path.join(root, path)) as f:
        return json.load(f)


def save(root, path, value, raw=None):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(raw if raw is not None else json.dumps(value, indent=1))


def first_level(root):
    return load(root, "settings/gameplay_settings.json")["MainLevelsList"][0]


def game_manager(scene):
    for child in scene["children"]:
        for c in child.get("components", []):
            if c.get("type") == "GameManager":
                return c
    raise RuntimeError("no game manager in the scene")


def edit_level(fn):
    def mutate(root):
        path = first_level(root)
        level = load(root, path)
        named = fn(level, root)  # the file the error names, when not the level itself
        save(root, path, level)
        return named or path
    return mutate


def required_reference_null(root):
    scene = load(root, "scenes/game.json")
    game_manager(scene)["gameplaySettings"] = None
    save(root, "scenes/game.json", scene)
    return "scenes/game.json"


def child_name_number(level, root):
    level["children"][0]["name"] = 12


def override_on_non_object_component(level, root):
    save(root, "levels/parts/odd.json", {"name": "Odd", "components": [7]})
    level["children"].append({"template": "levels/parts/odd.json",
                              "overrides": {"": {"components": {"Rigidbody": {"mass": 2}}}}})


def root_component_type_number(level, root):
    level["components"][0]["type"] = 3


def huge_particle_count(root):
    effect = load(root, "effects/konfeti.json")
    effect["components"][0]["main"]["maxParticles"] = 100000000
    save(root, "effects/konfeti.json", effect)
    return "effects/konfeti.json"


def layer_beyond_32_bits(level, root):
    # On a copy of a part: the error names the level that placed it, not the part.
    level["children"][0]["layer"] = 4294967297


def scene_inside_level(level, root):
    level["children"].append({"template": "scenes/game.json", "name": "Scene Again"})


def template_cycle(level, root):
    save(root, "levels/parts/loop_a.json", {"name": "A", "children": [{"template": "levels/parts/loop_b.json"}]})
    save(root, "levels/parts/loop_b.json", {"name": "B", "children": [{"template": "levels/parts/loop_a.json"}]})
    level["children"].append({"template": "levels/parts/loop_a.json"})
    return "levels/parts/loop_"


def deep_objects(level, root):
    node = {"name": "Leaf"}
    for _ in range(150):
        node = {"name": "N", "children": [node]}
    level["children"].append(node)


def deep_json(root):
    path = first_level(root)
    text = open(os.path.join(root, path)).read().rstrip()
    assert text.endswith("}")
    save(root, path, None, text[:-1] + ', "tag": ' + "[" * 100000 + "]" * 100000 + "}")
    return path


def missing_level_file(root):
    settings = load(root, "settings/gameplay_settings.json")
    settings["MainLevelsList"].insert(0, "levels/no_such_level.json")
    save(root, "settings/gameplay_settings.json", settings)
    return "levels/no_such_level.json"


# The bed's model is loaded with the first level, so the game meets it within the run.
def model_without_buffer_views(root):
    model = load(root, "models/bed.gltf")
    model["bufferViews"] = []
    save(root, "models/bed.gltf", model)
    return "models/bed.gltf"


def model_node_cycle(root):
    model = load(root, "models/bed.gltf")
    model["nodes"][1]["children"] = [0] + model["nodes"][1].get("children", [])
    model["nodes"][0]["children"] = [1] + model["nodes"][0].get("children", [])
    save(root, "models/bed.gltf", model)
    return "models/bed.gltf"


def sound_at_one_hertz(root):
    # 7 KB of 16-bit sound at 1 Hz, which SDL's converter would grow to gigabytes.
    data = b"\0\1" * 3500
    fmt = struct.pack("<HHIIHH", 1, 1, 1, 2, 2, 16)
    body = b"WAVEfmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(os.path.join(root, "sounds/step.wav"), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
    edit_text("settings/audio_manager.json", r"sounds/step\.ogg", "sounds/step.wav")(root)
    return "sounds/step.wav"


def edit_text(path, pattern, replacement):
    def mutate(root):
        full = os.path.join(root, path)
        text = open(full).read()
        changed = re.sub(pattern, replacement, text, count=1)
        assert changed != text, pattern
        open(full, "w").write(changed)
        return path
    return mutate


def scene_removed(root):
    os.remove(os.path.join(root, "scenes/game.json"))
    return "scenes/game.json"


def copies_of_copies(level, root):
    # Twenty tiny files, each holding two copies of the next: 2^20 objects if nothing stopped it.
    for i in range(20):
        nxt = {"template": f"levels/parts/fan_{i + 1}.json"}
        save(root, f"levels/parts/fan_{i}.json", {"name": "Leaf"} if i == 19 else {"name": "F", "children": [nxt, nxt]})
    level["children"].append({"template": "levels/parts/fan_0.json"})
    return "levels/parts/fan_"


def many_copies_of_one_child(level, root):
    level["children"].append({"name": "Crowd", "children": [{"template": "levels/parts/prop_ball.json"}] * 20000})


ROWS = [
    ("required reference left null", required_reference_null),
    ("child name that is a number", edit_level(child_name_number)),
    ("override on a node with a non-object component", edit_level(override_on_non_object_component)),
    ("level root component type that is a number", edit_level(root_component_type_number)),
    ("particle count of 10^8", huge_particle_count),
    ("layer beyond 32 bits", edit_level(layer_beyond_32_bits)),
    ("the game scene inside a level", edit_level(scene_inside_level)),
    ("template inclusion cycle", edit_level(template_cycle)),
    ("objects nested 150 deep", edit_level(deep_objects)),
    ("JSON nested 100000 deep", deep_json),
    ("level list entry naming a missing file", missing_level_file),
    ("model without buffer views", model_without_buffer_views),
    ("model whose nodes make a cycle", model_node_cycle),
    ("sound at 1 Hz", sound_at_one_hertz),
    ("bed mass of 1e30", edit_text("levels/parts/team.json", r'("name": "Bed",[\s\S]*?"mass": )20', r"\g<1>1e30")),
    ("ragdoll capsule radius of 1e30",
     edit_text("characters/victim_ragdoll.json", r'("type": "CapsuleCollider"[^}]*"radius": )[0-9.]+', r"\g<1>1e30")),
    ("bed scale of 1e6", edit_text("levels/parts/team.json", r'("name": "Bed",\s*"layer": 9,\s*"transform": \{)', r'\g<1> "scale": [1e6, 1e6, 1e6],')),
    ("the game scene removed", scene_removed),
    ("twenty files each copying the next twice", edit_level(copies_of_copies)),
    ("20000 copies of one child", edit_level(many_copies_of_one_child)),
]

# No row may take more memory than this in the checker or the game (in kilobytes, as the kernel
# counts a process's peak): the limits on what content expands to hold it well below. A clean
# check of the shipped content peaks at about 50 MB, and at about 600 MB in the sanitised build
# that CI runs; the faults these limits stop took 2.3 to 2.5 GB.
MAX_RSS_KB = 1024 * 1024


# Faults of meaning: content that loads, listed by the checker at the file, JSON pointer and line
# that wrote the faulty value. Each mutation returns (file, pointer, needles): the listed line is
# that of the last needle found in order in the written file (line 1 without needles).
def line_of(root, path, needles):
    line = 1
    with open(os.path.join(root, path)) as f:
        lines = f.read().split("\n")
    for needle in needles:
        while needle not in lines[line - 1]:
            line += 1
    return line


def edit_named_level(name, fn):
    def mutate(root):
        path = f"levels/{name}.json"
        level = load(root, path)
        pointer, needles, named = fn(level)
        save(root, path, level)
        return named or path, pointer, needles
    return mutate


def no_finish(level):
    level["children"][0]["overrides"] = {"Finish": {"tag": "Untagged"}}
    return "", [], None


def no_team(level):
    del level["children"][1]
    return "", [], None


def pond_out_of_reach(level):
    level["children"][0]["overrides"] = {"Pond": {"transform": {"position": [-30, 0, 42]}}}
    return "/children/0/overrides/Pond/transform", ['"Pond"', '"transform"'], None


def missing_preset(level):
    level["components"][0]["colorSchemeIndex"] = 9
    return "/components/0/colorSchemeIndex", ['"colorSchemeIndex"'], None


def first_car(level):
    return next(i for i, child in enumerate(level["children"]) if child.get("name") == "Car 1")


def car_wait_shorter_than_a_crossing(level):
    i = first_car(level)
    level["children"][i]["overrides"][""]["components"]["Car"]["startDelay"] = [2, 3]
    level["children"][i]["overrides"][""]["components"]["Car"]["runIn"] = 0
    level["children"][i]["overrides"][""]["components"]["Car"]["runOut"] = 0
    return f"/children/{i}/overrides//components/Car/startDelay", ['"Car"', '"startDelay"'], None


def car_runs_longer_than_its_wait(level):
    i = first_car(level)
    level["children"][i]["overrides"][""]["components"]["Car"]["runOut"] = 40
    return f"/children/{i}/overrides//components/Car/runOut", ['"Car"', '"runOut"'], None


def misspelt_override_field(level):
    i = first_car(level)
    level["children"][i]["overrides"][""]["components"]["Car"]["startDelai"] = [5, 6]
    return f"/children/{i}/overrides//components/Car/startDelai", ['"Car"', '"startDelai"'], None


def edit_settings(key, value):
    def mutate(root):
        settings = load(root, "settings/gameplay_settings.json")
        settings[key] = value
        save(root, "settings/gameplay_settings.json", settings)
        return "settings/gameplay_settings.json", "/" + key, [f'"{key}"']
    return mutate


def generated_level_of_no_band(root):
    settings = load(root, "settings/gameplay_settings.json")
    settings["generatedRandomLevels"] = [2, 9]
    save(root, "settings/gameplay_settings.json", settings)
    return "settings/gameplay_settings.json", "/generatedRandomLevels/1", ['"generatedRandomLevels"', "9"]


MEANING_ROWS = [
    ("standard level without a finish", edit_named_level("main_01_first_steps", no_finish), "a finish line"),
    ("standard level without the bed and carriers", edit_named_level("main_01_first_steps", no_team), "a bed"),
    ("pond out of the full gauge's throw range", edit_named_level("main_01_first_steps", pond_out_of_reach),
     "water where a full gauge throws"),
    ("colour preset index that does not exist", edit_named_level("main_02_crossing", missing_preset),
     "the index of a colour preset"),
    ("car waiting less than a crossing (a warning)",
     edit_named_level("main_02_crossing", car_wait_shorter_than_a_crossing), "shortest wait"),
    ("car running out of view longer than its wait (a warning)",
     edit_named_level("main_02_crossing", car_runs_longer_than_its_wait), "runs out of view"),
    ("misspelt field in a level's override of a part", edit_named_level("main_02_crossing", misspelt_override_field),
     "a known field"),
    ("speed range upside down", edit_settings("speedMinMax", [5, -1]), "a speed range"),
    ("negative throw scale", edit_settings("bedThrowVelocityScale", -2), "a number above 0"),
    ("generated level of a band the generator lacks", generated_level_of_no_band, "a difficulty band from 1 to 3"),
    ("throw scale of 1e30", edit_settings("victimRagdollThrowVelocityScale", 1e30), "a number above 0 and at most 1000"),
]


def check_meaning(row):
    name, mutate, expected = row
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "content")
        shutil.copytree(CONTENT, root)
        path, pointer, needles = mutate(root)
        line = line_of(root, path, needles)
        status, out, _ = run(["--check-content", "--content", root], dict(os.environ, SDL_VIDEODRIVER="offscreen"))
        warning = name.endswith("(a warning)")
        if status != (0 if warning else 1):
            problems.append(f"check-content exited {status}, not {0 if warning else 1}")
        place = f"{path}: {pointer or '/'}: expected "
        if not any(line_text.startswith(("warning: " if warning else "") + place) and expected in line_text
                   and f"(line {line}, column " in line_text for line_text in out.splitlines()):
            problems.append(f"check-content listed no {'warning' if warning else 'error'} "
                            f"\"{place}{expected}... (line {line}, column ...)\"")
        for sign in BAD_SIGNS:
            if sign in out:
                problems.append(f"check-content printed \"{sign}\"")
        if problems:
            problems.append("check-content said:\n" + out[-3000:])
    return name, problems


BAD_SIGNS = ("Sanitizer", "runtime error:", "terminate called", "Segmentation", "Aborted")


def run(args, env):
    """The exit status, the output and the peak memory (kB) of one run."""
    with tempfile.TemporaryFile() as out:
        p = subprocess.Popen([BEDLAM] + args, stdout=out, stderr=subprocess.STDOUT, env=env)
        try:
            _, status, usage = os.wait4(p.pid, 0)
        except BaseException:
            p.kill()
            raise
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        return p.returncode, out.read().decode(errors="replace"), usage.ru_maxrss


def check(row):
    name, mutate = row
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "content")
        shutil.copytree(CONTENT, root)
        faulty = mutate(root)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
        status, out, rss = run(["--check-content", "--content", root], env)
        if rss > MAX_RSS_KB:
            problems.append(f"check-content took {rss // 1024} MB")
        if status != 1:
            problems.append(f"check-content exited {status}, not 1")
        if not any(faulty in line for line in out.splitlines() if "expected" in line):
            problems.append(f"check-content listed no error naming {faulty}")
        for sign in BAD_SIGNS:
            if sign in out:
                problems.append(f"check-content printed \"{sign}\"")
        status, game, rss = run(["--headless", "--frames", "30", "--content", root, "--data-dir", os.path.join(tmp, "data")], env)
        if rss > MAX_RSS_KB:
            problems.append(f"the game took {rss // 1024} MB")
        if status not in (0, 1):
            problems.append(f"the game exited {status} (a signal or an abort)")
        if faulty not in game:
            problems.append(f"the game named no {faulty}")
        for sign in BAD_SIGNS:
            if sign in game:
                problems.append(f"the game printed \"{sign}\"")
        if problems:
            problems.append("check-content said:\n" + out[-3000:] + "\nthe game said:\n" + game[-3000:])
    return name, problems


def main():
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(check, ROWS)) + list(pool.map(check_meaning, MEANING_ROWS))
        for name, problems in results:
            print(("FAIL " if problems else "ok   ") + name)
            for p in problems:
                print("     " + p.replace("\n", "\n     "))
            failed += bool(problems)
    print(f"{len(results) - failed} of {len(results)} faults handled")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
