#!/usr/bin/env bash
# Runs a command that must fail: checks its exit status and that its output says the expected
# message exactly once (a message printed twice is a fault too).
#   expect_failure.sh STATUS REGEX COMMAND [ARGS...]
set -uo pipefail
expected_status="$1"
pattern="$2"
shift 2
# SDL's attempts at a display that is not there leave libdbus allocations behind.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/third_party_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
output=$("$@" 2>&1)
status=$?
echo "$output"
if [ "$status" -ne "$expected_status" ]; then
  echo "expected exit status $expected_status, got $status"
  exit 1
fi
count=$(grep -cE -- "$pattern" <<<"$output")
if [ "$count" -ne 1 ]; then
  echo "expected the message /$pattern/ once, found it $count times"
  exit 1
fi
