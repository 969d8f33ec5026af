#!/usr/bin/env bash
# The bot plays the first level in a window (offscreen), where it can be watched, and prints its
# line when the level ends; shots/window-autoplay.png is the finish screen it reached.
set -euo pipefail
bedlam="$1"
mkdir -p shots
printf 'wait-for ReloadButton 120\nscreenshot shots/window-autoplay.png\nwait 2 frames\n' > shots/window_autoplay.txt
output=$(SDL_VIDEODRIVER=offscreen "$bedlam" --autoplay --level levels/main_01_first_steps.json \
  --window-size 270x480 --script shots/window_autoplay.txt 2>&1)
echo "$output"
grep -qE "^levels/main_01_first_steps.json +won +finish" <<<"$output" || { echo "no line of a won level from the bot"; exit 1; }
