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
# A generated level of each difficulty, kept only once the bot players' runs fall in its band. For
# a band the game draws from, one of the levels its list says were kept (the one of the fewest
# candidates) must be kept again at the same attempt: a change to the parts, the bot or the
# physics that moves it calls for scripts/keep-generated-levels again.
generator="$(dirname "$0")/../../content/levels/generator/level_generator.json"
for difficulty in 1 2 3; do
  read -r seed attempt < <(python3 -c '
import json, sys
kept = json.load(open(sys.argv[1]))["difficulties"][int(sys.argv[2]) - 1].get("keptLevels", [])
best = min(kept, key=lambda k: k["attempt"], default={"seed": 1, "attempt": 0})
print(best["seed"], best["attempt"])' "$generator" "$difficulty")
  line="$("$bedlam" generate --seed "$seed" --difficulty "$difficulty" -o "$out/generated_$difficulty.json")"
  echo "$line"
  if [ "$attempt" != 0 ] && [[ "$line" != *"seed $seed, attempt $attempt, in its band"* ]]; then
    echo "check_ladder: band $difficulty's kept level of seed $seed is no longer kept at attempt $attempt" \
         "(run scripts/keep-generated-levels)" >&2
    exit 1
  fi
done
