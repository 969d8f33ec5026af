#!/usr/bin/env bash
# Runs the debug panel playthrough offscreen, in window mode, from a fresh data folder; its
# screenshots land in shots/ of the working folder. A development start: only it has the panel.
# The replay it keeps on the way plays back.
set -euo pipefail
bedlam="$1"
script="$2"
rm -rf shots/debug-data
mkdir -p shots
SDL_VIDEODRIVER=offscreen "$bedlam" --data-dir shots/debug-data --script "$script" --dev
# The panel's KEEP REPLAY kept the level being played, and the replay plays back.
kept="$(ls shots/debug-data/replays/kept-*.json 2>/dev/null | head -1)"
[ -n "$kept" ] || { echo "no kept replay in shots/debug-data/replays/"; exit 1; }
"$bedlam" --headless --replay "$kept"
