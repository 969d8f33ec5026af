#!/usr/bin/env python3
"""Runs the README's examples as written, in a fresh folder where build/bedlam is the game under test.

A fenced block after `<!-- readme-example: file NAME -->` is saved as NAME; a fenced block after
`<!-- readme-example: run -->` is run line by line with bash (stopping at the first failure).
    readme_examples.py README.md BEDLAM
"""
import os
import re
import subprocess
import sys
import tempfile


def examples(text):
    found = []
    for m in re.finditer(r"<!-- readme-example: (file (\S+)|run) -->\s*\n```[^\n]*\n(.*?)```", text, re.S):
        found.append(("file", m.group(2), m.group(3)) if m.group(2) else ("run", None, m.group(3)))
    return found


def main():
    readme, bedlam = sys.argv[1], os.path.abspath(sys.argv[2])
    blocks = examples(open(readme).read())
    runs = [b for b in blocks if b[0] == "run"]
    if not runs:
        print("the README has no runnable examples")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "build"))
        os.symlink(bedlam, os.path.join(folder, "build", "bedlam"))
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)  # the examples say what they need
        for kind, name, body in blocks:
            if kind == "file":
                with open(os.path.join(folder, name), "w") as f:
                    f.write(body)
                continue
            for line in body.splitlines():
                if not line.strip():
                    continue
                print("$ " + line, flush=True)
                result = subprocess.run(["bash", "-c", line], cwd=folder, env=env)
                if result.returncode != 0:
                    print(f"the README's example failed with status {result.returncode}: {line}")
                    return 1
        made = [n for n in ("shots/finish.png",) if not os.path.isfile(os.path.join(folder, n))]
        if made:
            print("the examples did not write " + ", ".join(made))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
