#!/usr/bin/env bash
# The sound card path, end to end, through SDL's "disk" audio driver (a file instead of a card):
# a headless run opens no audio device at all, and a window (offscreen) run whose player taps and
# wins writes sound, not silence.
set -euo pipefail
bedlam="$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export SDL_AUDIODRIVER=disk
SDL_DISKAUDIOFILE="$folder/headless.raw" "$bedlam" --headless --seconds 2 --data-dir "$folder/data1" > /dev/null
if [ -e "$folder/headless.raw" ]; then
  echo "a headless run opened an audio device"
  exit 1
fi
cat > "$folder/script.txt" <<'SCRIPT'
wait-for StartButton
tap StartButton
wait-for BigButton
press
wait 5 frames
release
finish win
wait-for ReloadButton
wait 1 seconds
SCRIPT
SDL_VIDEODRIVER=offscreen SDL_DISKAUDIOFILE="$folder/window.raw" \
  "$bedlam" --script "$folder/script.txt" --data-dir "$folder/data2" > /dev/null
python3 - "$folder/window.raw" <<'PY'
import array, sys
samples = array.array("f", open(sys.argv[1], "rb").read())
peak = max((abs(s) for s in samples), default=0.0)
print(f"{len(samples)} samples written, peak {peak:.3f}")
sys.exit(0 if peak > 0.05 else 1)
PY
