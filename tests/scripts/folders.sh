#!/usr/bin/env bash
# Where a run writes: in a window (offscreen) the save and the analytics log go to the data folder,
# the window's place to the config folder and the font cache to the cache folder (the XDG folders
# of a fresh home); --data-dir puts all of them in one folder; a headless run without --data-dir
# writes into a fresh temporary folder it names, and nothing into the player's folders.
set -euo pipefail
bedlam="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export SDL_VIDEODRIVER=offscreen
fail() { echo "folders: $*"; find "$home" | sort; exit 1; }
app=Morvask/Bedlam

"$bedlam" --frames 5 >/dev/null
[ -f "$home/data/$app/savesData.json" ] || fail "no save in the data folder"
[ -f "$home/data/$app/analytics.jsonl" ] || fail "no analytics log in the data folder"
[ -f "$home/config/$app/window.json" ] || fail "the window's place is not in the config folder"
ls "$home/cache/$app"/font-*.atlas >/dev/null 2>&1 || fail "the font cache is not in the cache folder"
[ ! -e "$home/data/$app/window.json" ] && [ ! -e "$home/data/$app/cache" ] || fail "config or cache files in the data folder"

"$bedlam" --frames 5 --data-dir "$home/one" >/dev/null
for f in savesData.json analytics.jsonl window.json; do [ -f "$home/one/$f" ] || fail "--data-dir: no $f in it"; done
ls "$home/one/cache"/font-*.atlas >/dev/null 2>&1 || fail "--data-dir: no font cache in it"

rm -rf "$home/data" "$home/config" "$home/cache"
output=$("$bedlam" --headless --frames 5)
folder=$(sed -n 's/^headless: no --data-dir, so .* go to the fresh folder //p' <<<"$output")
[ -n "$folder" ] || fail "a headless run did not say where it writes: $output"
[ -f "$folder/savesData.json" ] || fail "no save in the headless run's folder $folder"
rm -rf "$folder"
[ ! -e "$home/data" ] || fail "a headless run wrote into the player's data folder"
echo "folders: OK"
