#!/usr/bin/env bash
# The autoplay bot's levels played one at a time (--jobs 1) and three at once (--jobs 3): the same
# lines in the same order and the same exit status; and the last level's line the same as when it
# is played alone, with nothing before it (which holds because every level, also at --jobs 1, runs
# in a process of its own: the check keeps it so). The holder loses the two street levels to a car within
# 10 s of game time: the three runs take about 6 s of CPU in all, through a lost level, a car hit,
# a bonus level and a win.
# usage: autoplay_parallel.sh BEDLAM
set -euo pipefail
bedlam="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
last=levels/main_01_first_steps.json
levels=(--player holder --level levels/main_03_rush_hour.json --level levels/bonus_01_splash_party.json
        --level levels/main_04_boulevard.json --level "$last")
# A run's lines and its exit status (the game's warnings go to stderr, not into the comparison).
play() { "$bedlam" --headless --autoplay "$@" 2>"$out/stderr" && echo "exit 0" || echo "exit $?"; }
play "${levels[@]}" --jobs 1 >"$out/serial.txt"
play "${levels[@]}" --jobs 3 >"$out/parallel.txt"
play --player holder --level "$last" --jobs 1 >"$out/alone.txt"
cat "$out/serial.txt"
if [ "$(grep -c '^levels/' "$out/serial.txt")" -ne 4 ]; then
  echo "autoplay_parallel: the serial run did not print a line for each of its four levels" >&2
  exit 1
fi
if ! diff -u "$out/serial.txt" "$out/parallel.txt"; then
  echo "autoplay_parallel: the levels played at once printed other lines than played one at a time" >&2
  exit 1
fi
if ! diff -u <(grep "^$last" "$out/alone.txt") <(grep "^$last" "$out/serial.txt"); then
  echo "autoplay_parallel: $last ends otherwise after three other levels than played alone" >&2
  exit 1
fi
echo "autoplay_parallel: the parallel run printed the serial run's lines, and a level ends as it does alone"
