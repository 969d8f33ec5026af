#!/usr/bin/env bash
# Runs the debug panel playthrough offscreen, in window mode, from a fresh data folder; its
# screenshots land in shots/ of the working folder. A development start: only it has the panel.
set -euo pipefail
bedlam="$1"
script="$2"
rm -rf shots/debug-data
mkdir -p shots
SDL_VIDEODRIVER=offscreen exec "$bedlam" --data-dir shots/debug-data --script "$script" --dev
