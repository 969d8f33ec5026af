#!/usr/bin/env bash
# The designer's loop, offscreen in a window: one level opened with --level on a copy of the
# content; an edit of its colour preset shows on screen after the reload; a broken edit keeps the
# game running with the error (file, pointer, line) on screen and in the log.
# Screenshots: shots/reload-before.png, reload-after.png, reload-broken.png.
#   hot_reload.sh BEDLAM CONTENT_DIR
set -euo pipefail
bedlam="$1"
content="$2"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$content" "$work/content"
level=levels/main_01_first_steps.json
mkdir -p shots
cat >"$work/reload.txt" <<'SCRIPT'
wait-for StartButton
expect-preset 0
screenshot shots/reload-before.png
wait 2 frames
log edit-the-level
wait-for-reload 3600
wait-for StartButton
expect-preset 3
screenshot shots/reload-after.png
wait 2 frames
log break-the-level
wait 86400 seconds
SCRIPT
fail() { echo "hot reload: $*"; cat "$work/game.log"; exit 1; }
# The game notices edits by looking at the files; these waits only guard against a hang.
await() {
  for _ in $(seq 1200); do
    grep -qF "$1" "$work/game.log" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before \"$1\""
    sleep 0.25
  done
  fail "no \"$1\" after five minutes"
}
set_index() {  # FROM TO: the level's preset index, edited in place as a designer would
  python3 - "$work/content/$level" "$1" "$2" <<'PY'
import sys
path, old, new = sys.argv[1:4]
text = open(path).read()
key = '"colorSchemeIndex": ' + old
assert key in text, "the level's preset index is not where the test expects it"
open(path, "w").write(text.replace(key, '"colorSchemeIndex": ' + new))
PY
}

SDL_VIDEODRIVER=offscreen "$bedlam" --content "$work/content" --level "$level" --window-size 270x480 \
  --script "$work/reload.txt" --screenshot shots/reload-broken.png >"$work/game.log" 2>&1 &
pid=$!
await "script: edit-the-level"
set_index 0 3
await "script: break-the-level"
set_index 3 '"three"'
await "the edited content has errors"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
cat "$work/game.log"
[ "$status" -eq 0 ] || fail "the game exited $status after the broken edit"
line=$(grep -n '"colorSchemeIndex"' "$work/content/$level" | head -1 | cut -d: -f1)
grep -qF "$level: /components/0/colorSchemeIndex: expected" "$work/game.log" || fail "the log does not name the file and pointer"
grep -q "colorSchemeIndex: expected .*(line $line, column [0-9]*)" "$work/game.log" || fail "the log does not name line $line"
[ "$(grep -c "content reloaded: the level restarts" "$work/game.log")" -eq 1 ] || fail "expected one reload, the good edit's"
# The reload shows: the sky of the first picture is preset 0's fog, of the second preset 3's; the
# broken edit left preset 3 on screen, under the error.
python3 - shots/reload-before.png shots/reload-after.png shots/reload-broken.png <<'PY'
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), path
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows

def share(rows, hex_colour):
    want = tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    sky = [p for row in rows[: len(rows) // 3] for p in row]
    return sum(all(abs(p[k] - want[k]) <= 12 for k in range(3)) for p in sky) / len(sky)

before, after, broken = (pixels(p) for p in sys.argv[1:4])
fog0, fog3 = "#BFE3F5", "#C9F2E3"
print(f"sky of preset 0's fog: before {share(before, fog0):.2f}, after {share(after, fog0):.2f}; "
      f"of preset 3's: before {share(before, fog3):.2f}, after {share(after, fog3):.2f}, broken {share(broken, fog3):.2f}")
assert share(before, fog0) > 0.2 and share(before, fog3) < 0.05, "the first picture is not preset 0"
assert share(after, fog3) > 0.2 and share(after, fog0) < 0.05, "the reloaded level does not show preset 3"
assert share(broken, fog3) > 0.1, "the broken edit did not leave the last good level on screen"
reds = sum(1 for row in broken[: len(broken) // 2] for p in row if p[0] > 150 and p[1] < 60 and p[2] < 60)
assert reds > 50, "no red error text on the screen after the broken edit"
PY
echo "hot reload: OK"
