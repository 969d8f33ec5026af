#!/usr/bin/env bash
# `bedlam generate` without the bot players' check: 100 levels at each of three difficulties in a
# copy of the content pass the content check, the same seed gives the same file and another seed
# another level.
# usage: generated_levels.sh BEDLAM CONTENT_DIR
set -euo pipefail
bedlam="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$2" "$work/content"
out="$work/content/levels/generated"
mkdir -p "$out"
for difficulty in 1 2 3; do
  for seed in $(seq 1 100); do
    "$bedlam" generate --content "$work/content" --seed "$seed" --difficulty "$difficulty" --unchecked \
      -o "$out/d${difficulty}_s${seed}.json" >/dev/null
  done
done
"$bedlam" --check-content --content "$work/content"
"$bedlam" generate --content "$work/content" --seed 1 --difficulty 3 --unchecked -o "$work/again.json" >/dev/null
cmp "$out/d3_s1.json" "$work/again.json"
if cmp -s "$out/d3_s1.json" "$out/d3_s2.json"; then
  echo "generated_levels: seeds 1 and 2 gave the same level" >&2
  exit 1
fi
echo "generated_levels: 300 levels pass the content check; a seed gives the same file again"
