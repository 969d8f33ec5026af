#!/usr/bin/env python3
"""Plays four levels in a row in an offscreen window and checks the game's resident memory: from
the second level's start on it may grow by at most GROWTH_MB, and it stays under --max-mb all
along. A driver that queues frames without bound (llvmpipe, which CI and the offscreen window
use) grew the game from 140 MB to 2.4 GB over these four levels on two rasteriser threads,
while the window queued frame after frame; held to one frame in the queue it stays near 200 MB.

    window_memory.py BEDLAM SCRIPT --max-mb N

The resident size is read from /proc when the game prints each level's start line, so the figures
do not depend on how fast the machine is. CPU cost: about 40 s without sanitizers, two to three
times that with them (four short levels in a 405x720 window, llvmpipe on two threads)."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

GROWTH_MB = 64


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) // 1024
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bedlam")
    parser.add_argument("script")
    parser.add_argument("--max-mb", type=int, required=True)
    args = parser.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", LP_NUM_THREADS="2")
    # The sanitiser keeps freed memory aside for a while: a small quarantine keeps that out of the figures.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "quarantine_size_mb=16"]))
    with tempfile.TemporaryDirectory() as data:
        p = subprocess.Popen([args.bedlam, "--window-size", "405x720", "--data-dir", data, "--script", args.script],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
        starts = []
        tail = []
        for line in p.stdout:
            tail = (tail + [line])[-20:]
            if re.match(r"level \d+: ", line):
                starts.append((resident_mb(p.pid), line.strip()))
        _, status, usage = os.wait4(p.pid, 0)
    peak = usage.ru_maxrss // 1024
    for mb, line in starts:
        print(f"{mb:5d} MB at {line}")
    print(f"{peak:5d} MB at the peak")
    problems = []
    if os.waitstatus_to_exitcode(status) != 0:
        problems.append("the game failed:\n" + "".join(tail))
    if len(starts) < 5:
        problems.append(f"only {len(starts)} level starts, not 5")
    else:
        base = starts[1][0]
        for mb, line in starts[2:]:
            if mb > base + GROWTH_MB:
                problems.append(f"{mb} MB at \"{line}\": more than {GROWTH_MB} MB above the {base} MB of the second level")
    if peak > args.max_mb:
        problems.append(f"a peak of {peak} MB, above {args.max_mb} MB")
    for p in problems:
        print("FAIL " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
