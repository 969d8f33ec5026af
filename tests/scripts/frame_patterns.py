#!/usr/bin/env python3
"""The first level won and lost, and the third lost to a car, each played under five patterns of
frame lengths: the outcome, the phases and the step of every phase and of the outcome must be the
same in every pattern, since the game advances on its fixed-step clock alone. The scripts check on
the way that the victim and the carriers are in view when the victim gets up, and the victim when
it is in the water. Each run's own replay (written into its data folder) says what happened.

    frame_patterns.py BEDLAM
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PATTERNS = {
    "steady 1/60": "0.0166667",
    "steady 1/30": "0.0333333",
    "steady 1/144": "0.00694444",
    "uneven": "0.008,0.05,0.016,0.033",
    "hitches of 0.1 s": "0.016,0.016,0.1,0.016,0.016,0.016,0.1",
}
PLAYS = [
    # name, script, save to start from (None: a new player), the outcome it must reach
    ("won", "won.txt", None, "won"),
    ("lost", "lost.txt", None, "lost"),
    ("car hit", "car_hit.txt", "level3_save.json", "lost"),
]


def play(bedlam, script, save, pattern):
    with tempfile.TemporaryDirectory() as data:
        if save:
            with open(os.path.join(HERE, "frame_patterns", save)) as src, open(os.path.join(data, "savesData.json"), "w") as dst:
                dst.write(src.read())
        run = subprocess.run([bedlam, "--headless", "--data-dir", data, "--frame-times", pattern,
                              "--script", os.path.join(HERE, "frame_patterns", script)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            return None, run.stdout + run.stderr
        replays = sorted(glob.glob(os.path.join(data, "replays", "replay-*.json")))
        if not replays:
            return None, "no replay was written"
        with open(replays[0]) as f:
            r = json.load(f)
        return (r["level"], r["outcome"], r["outcomeStep"], tuple(tuple(p) for p in r["phases"])), ""


def main():
    bedlam = sys.argv[1]
    failures = 0
    for name, script, save, outcome in PLAYS:
        results = {}
        for pattern_name, pattern in PATTERNS.items():
            result, why = play(bedlam, script, save, pattern)
            if result is None:
                print(f"{name}, {pattern_name}: the run failed:\n{why}")
                failures += 1
                continue
            results[pattern_name] = result
            level, got, step, phases = result
            print(f"{name}, {pattern_name}: {level}: {got} in step {step}; phases " +
                  ", ".join(f"{p} at {s}" for p, s in phases))
            if got != outcome:
                print(f"  expected the outcome {outcome}")
                failures += 1
        if len(set(results.values())) > 1:
            print(f"{name}: the patterns did not play the same")
            failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
