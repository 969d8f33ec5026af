#!/usr/bin/env bash
# Option numbers beyond their type are refused with a clear error (exit 2), never cut or run as
# nothing; the largest ones that fit are taken.
set -uo pipefail
bedlam="$1"
failed=0
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for args in "--frames 4294967296" "--frames 99999999999999999999" "--frames -1" "--seed 4294967296" \
            "--seconds nan" "--seconds inf" "--seconds 1e300" "--seconds -1" "--seconds 0x10" "--seconds"; do
  # shellcheck disable=SC2086
  output=$("$bedlam" --headless --data-dir "$data" $args 2>&1)
  status=$?
  if [ $status -ne 2 ] || ! grep -q -- "${args%% *}" <<<"$output"; then
    echo "FAIL: bedlam --headless $args exited $status: $output"
    failed=1
  fi
done
for args in "--frames 2147483647 --seconds 0" "--seed 4294967295 --frames 1"; do
  # shellcheck disable=SC2086
  if ! output=$("$bedlam" --headless $args --data-dir "$data" 2>&1); then
    echo "FAIL: bedlam --headless $args was refused: $output"
    failed=1
  fi
done
exit $failed
