#!/usr/bin/env bash
# Renders the models scene offscreen (the car, bed, tree and water edge models on the track):
# look at shots/models.png.
set -euo pipefail
bedlam="$1"
mkdir -p shots
SDL_VIDEODRIVER=offscreen exec "$bedlam" --scene models --frames 3 --data-dir shots/models-data --screenshot shots/models.png
