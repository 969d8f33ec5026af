#!/usr/bin/env bash
# A level won in an offscreen window on uneven frames writes a replay that plays back headless to
# the same outcome, phases and end state; a replay whose end was tampered with is told apart; a
# replay made with other content is refused with a message.
#   replay_roundtrip.sh BEDLAM CONTENT_DIR
set -euo pipefail
bedlam="$1"
content="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="suppressions=$here/third_party_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

SDL_VIDEODRIVER=offscreen "$bedlam" --data-dir "$work/data" --window-size 540x960 \
  --frame-times 0.008,0.05,0.016,0.033 --script "$here/frame_patterns/won.txt" >"$work/window.log" 2>&1 ||
  { cat "$work/window.log"; echo "the window run failed"; exit 1; }
replay="$(ls "$work"/data/replays/replay-*.json | head -1)"
grep -q '"outcome":"won"' "$replay" || { cat "$replay"; echo "the replay does not say won"; exit 1; }

"$bedlam" --headless --replay "$replay" | tee "$work/playback.log"
grep -q "replay: the same end: outcome won" "$work/playback.log"

# The second level of a session plays back alone as it went: nothing the first level left behind
# (the slots its sequences freed) may change how the second runs. The won script plays both.
won="$here/frame_patterns/won.txt"
{ grep -v '^expect-text ResultText' "$won"
  printf '%s\n' 'tap ReloadButton' 'wait-for StartButton' 'expect-level "Main 02 Crossing" 2'
  grep -v '^expect-text ResultText\|^expect-on-screen' "$won" | sed 's/^wait-for-shown FinishShkala 40$/wait-for-shown FinishShkala 90/'
  echo 'wait 3 seconds'; } >"$work/two_levels.txt"
"$bedlam" --headless --data-dir "$work/session" --script "$work/two_levels.txt" >"$work/session.log" 2>&1 ||
  { cat "$work/session.log"; echo "the two-level session failed"; exit 1; }
second="$(ls "$work"/session/replays/replay-*.json | sed -n 2p)"
grep -q '"levelNumber":2' "$second" || { echo "the session's second replay is not of level 2"; exit 1; }
"$bedlam" --headless --replay "$second" | tee "$work/second.log"
grep -q "replay: the same end: outcome won" "$work/second.log"

# The same replay with another end state: the playback notices.
sed 's/"hash":"[0-9a-f]*"/"hash":"0000000000000000"/' "$replay" >"$work/tampered.json"
"$here/expect_failure.sh" 1 "did not end as recorded: its end state hashes to [0-9a-f]+, not 0000000000000000" \
  "$bedlam" --headless --replay "$work/tampered.json"

# Content changed by one byte is other content.
cp -r "$content" "$work/content"
printf ' ' >>"$work/content/settings/gameplay_settings.json"
"$here/expect_failure.sh" 2 "was recorded with other content" \
  "$bedlam" --headless --content "$work/content" --replay "$replay"
echo "replay round trip: OK"
