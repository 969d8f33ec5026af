#!/usr/bin/env bash
# Plays a new player's first level offscreen, in window mode, from a fresh data folder; the
# screenshots of each stage land in shots/ of the working folder.
set -euo pipefail
bedlam="$1"
script="$2"
rm -rf "shots/data-$(basename "$2" .txt)"
mkdir -p shots
SDL_VIDEODRIVER=offscreen exec "$bedlam" --data-dir "shots/data-$(basename "$2" .txt)" --script "$script"
