#!/usr/bin/env bash
# The content reference in docs/ (Markdown and JSON Schema) must be what the field tables say
# now; regenerate it with `bedlam tool content-reference -o docs`. With python3-jsonschema at
# hand, every shipped content file must also pass the schema, so editors' completion is right.
#   content_reference_current.sh BEDLAM DOCS_DIR CONTENT_DIR
set -euo pipefail
bedlam="$1"
docs="$2"
content="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bedlam" tool content-reference -o "$work" >/dev/null
for f in content-reference.md content.schema.json; do
  if ! diff -u "$docs/$f" "$work/$f" >"$work/$f.diff"; then
    head -40 "$work/$f.diff"
    echo "docs/$f is stale: run bedlam tool content-reference -o docs"
    exit 1
  fi
done
python3 - "$work/content.schema.json" "$content" <<'PY'
import json, os, sys
try:
    import jsonschema
except ImportError:
    print("content reference: current (python3-jsonschema missing: the content was not validated)")
    sys.exit(0)
schema = json.load(open(sys.argv[1]))
validator = jsonschema.Draft202012Validator(schema)
bad = 0
for folder, _, files in os.walk(sys.argv[2]):
    for name in sorted(files):
        if not name.endswith(".json"):
            continue
        path = os.path.join(folder, name)
        errors = list(validator.iter_errors(json.load(open(path))))
        if errors:
            bad += 1
            best = jsonschema.exceptions.best_match(errors)
            print(f"{os.path.relpath(path, sys.argv[2])}: {best.json_path}: {best.message[:200]}")
print(f"content reference: current; {bad} content files fail the schema")
sys.exit(1 if bad else 0)
PY
