#!/usr/bin/env bash
# Installs the build into a fresh prefix the way a packager does, then plays a level headless with
# the installed game from another folder; with its content moved away, the game must name every
# folder it tried. The installed game never reads the source tree of the build it came from.
#   installed_game.sh BUILD_DIR
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
fail() { echo "installed game: $*"; exit 1; }

for f in bin/bedlam share/bedlam/content/scenes/game.json \
         share/applications/com.morvask.Bedlam.desktop \
         share/icons/hicolor/scalable/apps/com.morvask.Bedlam.svg \
         share/metainfo/com.morvask.Bedlam.metainfo.xml \
         share/doc/bedlam/LICENSE share/doc/bedlam/NOTICES.md; do
  [ -f "$prefix/$f" ] || fail "cmake --install did not make $f"
done
if find "$prefix/share/bedlam/content" -name '*.py' | grep -q .; then fail "the content's generator scripts were installed"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/com.morvask.Bedlam.metainfo.xml" \
    || fail "the AppStream metadata is not valid"
fi

# From another folder, with no content named: the installed content beside the executable.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
unset BEDLAM_CONTENT
"$prefix/bin/bedlam" --check-content | grep -q "^content OK: $prefix/share/bedlam/content" \
  || fail "the installed game does not read its installed content"
"$prefix/bin/bedlam" --headless --autoplay --level levels/main_01_first_steps.json \
  | tee "$work/play.log" | grep -q "autoplay: 1 of 1 levels won" || { cat "$work/play.log"; fail "the installed game did not win the level"; }

# The content moved out of reach: every folder tried is named, and nothing else is read.
mv "$prefix/share/bedlam/content" "$work/moved-content"
set +e
BEDLAM_CONTENT="$work/no-such-folder" "$prefix/bin/bedlam" --headless --frames 5 >"$work/missing.log" 2>&1
status=$?
set -e
cat "$work/missing.log"
[ "$status" -eq 2 ] || fail "missing content: expected exit status 2, got $status"
grep -q "no content folder holds \"scenes/game.json\"; tried:" "$work/missing.log" || fail "no message naming the folders tried"
grep -qF "$work/no-such-folder (BEDLAM_CONTENT)" "$work/missing.log" || fail "the environment's folder is not named"
grep -qF "$prefix/share/bedlam/content (beside the executable)" "$work/missing.log" || fail "the installed folder is not named"
if grep -q "this build's content root" "$work/missing.log"; then fail "an installed game looked in its build's source tree"; fi

# The environment variable finds the moved content.
BEDLAM_CONTENT="$work/moved-content" "$prefix/bin/bedlam" --check-content | grep -q "^content OK: $work/moved-content" \
  || fail "BEDLAM_CONTENT does not name the content folder"
echo "installed game: OK"
