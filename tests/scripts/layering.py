#!/usr/bin/env python3
"""An include against the layers fails to compile.

Usage: layering.py BUILD/compile_commands.json SRC

Each case preprocesses a one-line file with the very command the build compiles a source of an
engine module with, its include folders and all: a header of the game or of a module the module
does not name must be missing ("No such file" is the only failure that counts), and a header of a
module it does name must be found, which shows the probe itself works. Each probe stops at its
one include, so the whole table takes a couple of seconds.
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# (module compiled, module whose header it includes, whether the layers allow it). "game" is
# the game's own code, which no engine module may see.
ENGINE_MODULES = ["anim", "audio", "content", "core", "input", "particles", "physics", "platform",
                  "render", "runtime", "sequence", "tween", "ui"]
CASES = [(m, "game", False) for m in ENGINE_MODULES] + [
    # The pairs that included each other once, now one way only.
    ("render", "ui", False), ("ui", "render", True),
    ("render", "particles", False), ("particles", "render", True),
    ("content", "runtime", False), ("runtime", "content", True),
    # Lower from higher.
    ("core", "content", False), ("core", "runtime", False), ("content", "core", True),
    ("sequence", "runtime", False), ("runtime", "sequence", True),
    ("runtime", "physics", False), ("physics", "runtime", True),
    ("physics", "render", False), ("render", "physics", True),
    ("input", "platform", False), ("platform", "input", True),
    ("platform", "ui", False), ("ui", "platform", True),
    ("render", "anim", False), ("tween", "ui", False), ("audio", "physics", False),
]
# Quoted includes that climb out of their folder would pass any include folder by.
CLIMBING = '#include "..'


def first_header(folder):
    for root, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            if name.endswith(".h"):
                return os.path.join(root, name)
    raise SystemExit(f"no header below {folder}")


def module_command(commands, src, module):
    """The compile command of the first source of src/engine/<module>, as a list of arguments."""
    folder = os.path.join(src, "engine", module) + os.sep
    for entry in commands:
        if os.path.realpath(entry["file"]).startswith(folder):
            args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            return entry["directory"], entry["file"], args
    raise SystemExit(f"no source of src/engine/{module} in the compile commands")


def probe_command(args, source, probe):
    """The module's command turned into one that only preprocesses `probe`, writing nothing."""
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if i == 0 and os.path.basename(a) == "ccache":
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a == source:
            continue
        out.append(a)
    return out + ["-E", "-o", os.devnull, probe]


def main():
    compile_commands, src = sys.argv[1], os.path.realpath(sys.argv[2])
    with open(compile_commands) as f:
        commands = json.load(f)
    failures = []

    for root, _, files in os.walk(os.path.join(src, "engine")):
        for name in files:
            path = os.path.join(root, name)
            with open(path) as f:
                for number, line in enumerate(f, 1):
                    if line.startswith(CLIMBING):
                        failures.append(f"{os.path.relpath(path, src)}:{number}: includes by a climbing path: {line.strip()}")

    with tempfile.TemporaryDirectory() as tmp:
        probe = os.path.join(tmp, "probe.cpp")
        for module, used, allowed in CASES:
            folder = os.path.join(src, "game") if used == "game" else os.path.join(src, "engine", used)
            header = os.path.relpath(first_header(folder), src)
            with open(probe, "w") as f:
                f.write(f'#include "{header}"\n')
            directory, source, args = module_command(commands, src, module)
            run = subprocess.run(probe_command(args, source, probe), cwd=directory, capture_output=True, text=True)
            said = run.stdout + run.stderr
            missing = header in said and ("No such file" in said or "file not found" in said)
            what = f"{module} including {header}"
            if allowed and run.returncode != 0:
                failures.append(f"{what} should compile, the layers allow it:\n{said}")
            elif not allowed and run.returncode == 0:
                failures.append(f"{what} compiled: the layers forbid it")
            elif not allowed and not missing:
                failures.append(f"{what} failed, but not for want of the header:\n{said}")
            else:
                print(f"{what}: {'found' if allowed else 'missing'}, as the layers say")

    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
