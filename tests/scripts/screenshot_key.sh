#!/usr/bin/env bash
# Presses C offscreen, in window mode: a PNG of the frame must land in the data folder's screenshots/.
set -euo pipefail
bedlam="$1"
data=shots/screenshot-key-data
rm -rf "$data"
mkdir -p shots
printf 'wait-for StartButton\nkey C\nwait 3 frames\n' > shots/screenshot_key.txt
SDL_VIDEODRIVER=offscreen "$bedlam" --data-dir "$data" --script shots/screenshot_key.txt
shopt -s nullglob
files=("$data"/screenshots/screenshot-*.png)
if [ ${#files[@]} -ne 1 ]; then
  echo "expected one screenshot in $data/screenshots, found ${#files[@]}"
  exit 1
fi
# A PNG of a real frame: the signature, and far more than a blank image's few hundred bytes.
if [ "$(head -c 8 "${files[0]}" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "${files[0]} is not a PNG"
  exit 1
fi
size=$(stat -c %s "${files[0]}")
if [ "$size" -lt 20000 ]; then
  echo "${files[0]} is only $size bytes: not a picture of the frame"
  exit 1
fi
cp "${files[0]}" shots/screenshot-key.png
echo "screenshot key: ${files[0]} ($size bytes)"
