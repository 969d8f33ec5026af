#!/usr/bin/env bash
# The content checker fails, naming file and pointer, on a copy of the shipped content whose
# game scene refers to a template that is not there.
set -euo pipefail
bedlam="$1"
content="$2"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$content"/. "$copy"/
# Point the scene's first child at a template that does not exist.
python3 - "$copy/scenes/game.json" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
scene.setdefault("children", []).insert(0, {"template": "levels/no_such_level.json", "name": "Broken"})
json.dump(scene, open(path, "w"), indent=1)
PY
set +e
output=$("$bedlam" --check-content --content "$copy" 2>&1)
status=$?
set -e
echo "$output"
if [ $status -ne 1 ]; then
  echo "expected exit status 1, got $status"
  exit 1
fi
if ! grep -q 'scenes/game.json: /children/0/template: .*levels/no_such_level.json' <<<"$output"; then
  echo "the error does not name the file and pointer"
  exit 1
fi
