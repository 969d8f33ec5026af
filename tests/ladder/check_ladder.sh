#!/usr/bin/env bash
# The difficulty ladder of the shipped levels, checked from the bot players' report, and the
# report the same whether its runs are played one at a time or many at once.
# usage: check_ladder.sh BEDLAM [SEEDS]   (run by scripts/test on a build without sanitizers)
set -euo pipefail
bedlam="$1"
seeds="${2:-2}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$bedlam" --difficulty-report --seeds "$seeds" --check-ladder | tee "$out/ladder.txt"
levels=(--level levels/main_02_crossing.json --level levels/main_06_black_ice.json)
# The line naming each run's fresh data folder differs by its nature; the report itself may not.
"$bedlam" --difficulty-report --seeds 2 --jobs 1 "${levels[@]}" | grep -v '^level session:' >"$out/serial.txt"
"$bedlam" --difficulty-report --seeds 2 --jobs 4 "${levels[@]}" | grep -v '^level session:' >"$out/parallel.txt"
if ! diff -u "$out/serial.txt" "$out/parallel.txt"; then
  echo "check_ladder: the report played in parallel differs from the serial one" >&2
  exit 1
fi
echo "check_ladder: the parallel report matches the serial one"
# A generated level of each difficulty, kept only once the bot players' runs fall in its band.
for difficulty in 1 2 3; do
  "$bedlam" generate --seed 1 --difficulty "$difficulty" -o "$out/generated_$difficulty.json"
done
