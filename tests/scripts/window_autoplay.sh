#!/usr/bin/env bash
# The bot plays the first level in a window (offscreen), where it can be watched, and prints its
# line when the level ends; shots/window-autoplay.png is the finish screen it reached. Whether it
# wins at the finish gauge depends on the window's frame rate on a busy machine (a thumb taps once
# a few frames), so only the end is asserted here; the headless runs assert the wins.
set -euo pipefail
bedlam="$1"
mkdir -p shots
printf 'wait-for ReloadButton 120\nscreenshot shots/window-autoplay.png\nwait 2 frames\n' > shots/window_autoplay.txt
output=$(SDL_VIDEODRIVER=offscreen "$bedlam" --autoplay --level levels/main_01_first_steps.json \
  --window-size 270x480 --script shots/window_autoplay.txt 2>&1)
echo "$output"
grep -qE "^levels/main_01_first_steps.json +(won|lost) +finish +[0-9.]+ s" <<<"$output" \
  || { echo "no line from the bot of a level it played to the finish"; exit 1; }
