#!/usr/bin/env bash
# Plays a new player's first level offscreen, in window mode, from a fresh data folder; the
# screenshots of each stage land in shots/ of the working folder.
set -euo pipefail
bedlam="$1"
script="$2"
shift 2  # what follows goes to the game (--dev for a script that uses the debug panel)
rm -rf "shots/data-$(basename "$script" .txt)"
mkdir -p shots
SDL_VIDEODRIVER=offscreen exec "$bedlam" --data-dir "shots/data-$(basename "$script" .txt)" --script "$script" "$@"
