#!/usr/bin/env bash
# The browser's cost of a level step: bench/level_step_timing.cpp built for WebAssembly and run
# under node beside the same program built for this machine, in turns, in one run of this script;
# prints each build's median step time over the rounds and its ratio to the native one, with the
# machine's load before and after (the ratio holds under load better than the times do).
#
# usage: bench/wasm_ratio.sh NATIVE_LEVEL_STEP_TIMING [ROUNDS] [FLAGS]...
#   NATIVE_LEVEL_STEP_TIMING  the native program (a build with -DBEDLAM_BENCH=ON makes it)
#   ROUNDS                    turns of every build (default 5)
#   FLAGS                     how each WebAssembly build compiles the game's own code, one
#                             argument a build (default: "-Oz" as the page ships, "-O3",
#                             "-O3 -msimd128", "-O3 -flto"), the engine modules of a step as the
#                             page has them (-O3); "step:F" in it compiles those with F instead
#                             ("-Oz step:-O2", "step:" as the rest), "modules:A,B" names the
#                             modules (default core,runtime,physics,anim)
# The WebAssembly builds go to build-wasm-bench/ (one folder a set of flags, BEDLAM_JOBS compiles
# at once, default 3); they link the browser builds of SDL2, Bullet and FreeType that scripts/web
# makes in build-web/deps/ (this script runs scripts/web --build-only when they are missing), and
# with flags beyond an optimisation level Bullet built with those flags too.
set -euo pipefail
native=$(realpath "$1")
shift
rounds=5
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  rounds=$1
  shift
fi
variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=("-Oz" "-O3" "-O3 -msimd128" "-O3 -flto")
cd "$(dirname "$0")/.."
root=$PWD
jobs=${BEDLAM_JOBS:-3}
prefix=$root/build-web/deps/prefix
export NODE_PATH=/usr/share/nodejs

scripts/setup --web
if [ ! -f "$prefix/lib/libBulletDynamics.a" ] || [ ! -f "$prefix/lib/libSDL2.a" ] || [ ! -f "$prefix/lib/libfreetype.a" ]; then
  echo "wasm_ratio: no browser builds of the libraries yet: scripts/web --build-only makes them (and the page)"
  BEDLAM_JOBS=$jobs scripts/web --build-only
fi

# One WebAssembly build of the program a set of flags, in a folder named after them (through
# ccache when there is one: a second run of this script compiles nothing again).
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
mkdir -p "$root/build-wasm-bench"

# Bullet, most of a step, as the page has it (-O3) unless the flags ask for more than an
# optimisation level (-msimd128, -flto): then built with them too, from the source scripts/web
# fetched, beside the page's SDL2 and FreeType in a prefix of the build's own.
libraries_for() {
  local flags=$1 dir=$2
  local extra
  extra=$(echo "$flags" | tr ' ' '\n' | grep -v -e '^-O' -e '^step:' -e '^modules:' | tr '\n' ' ' || true)
  if [ -z "${extra// /}" ]; then
    echo "$prefix"
    return
  fi
  local own=$dir/prefix
  mkdir -p "$own/lib"
  ln -sfn "$prefix/include" "$own/include"
  ln -sf "$prefix/lib/libSDL2.a" "$prefix/lib/libfreetype.a" "$own/lib/"
  if [ ! -f "$own/lib/libBulletDynamics.a" ]; then
    emcmake cmake -S "$root/build-web/deps/bullet-src/source" -B "$dir/bullet" -DCMAKE_BUILD_TYPE=Release \
      "-DCMAKE_C_FLAGS=$extra" "-DCMAKE_CXX_FLAGS=$extra" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
      -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
      -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF "${launcher[@]}" >&2 &&
      cmake --build "$dir/bullet" --target BulletDynamics BulletCollision LinearMath -j"$jobs" >&2 &&
      cp "$dir/bullet/src/BulletDynamics/libBulletDynamics.a" "$dir/bullet/src/BulletCollision/libBulletCollision.a" \
        "$dir/bullet/src/LinearMath/libLinearMath.a" "$own/lib/" || return 1
  fi
  echo "$own"
}

builds=()
for flags in "${variants[@]}"; do
  name=$(echo "$flags" | tr -c 'A-Za-z0-9\n' '_' | sed 's/^_*//')
  dir=$root/build-wasm-bench/$name
  step=$(echo "$flags" | tr ' ' '\n' | sed -n 's/^step://p' | tr '\n' ' ' || true)
  modules=$(echo "$flags" | tr ' ' '\n' | sed -n 's/^modules://p' | tr ',' ';' || true)
  own=$(echo "$flags" | tr ' ' '\n' | grep -v -e '^step:' -e '^modules:' | tr '\n' ' ' || true)
  own=${own% }
  step=${step% }
  [[ " $flags" == *" step:"* ]] || step=-O3
  echo "wasm_ratio: building level_step_timing for WebAssembly with $flags (the output goes to $dir.log)"
  if ! { libraries=$(libraries_for "$flags" "$dir") &&
         emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBEDLAM_TESTS=OFF -DBEDLAM_BENCH=OFF \
           -DBEDLAM_WASM_BENCH=ON -DBEDLAM_WEB_PREFIX="$libraries" -DBEDLAM_WEB_PAGE_DIR="$dir/page" \
           "-DBEDLAM_WEB_OPTIMIZE=${own// /;}" "-DBEDLAM_WEB_OPTIMIZE_STEP=${step// /;}" \
           "-DBEDLAM_WEB_STEP_MODULES=${modules:-core;runtime;physics;anim}" "${launcher[@]}" &&
         cmake --build "$dir" --target level_step_timing -j"$jobs"; } > "$dir.log" 2>&1; then
    grep -E "error|Error" "$dir.log" | head -20
    echo "wasm_ratio: the build with $flags failed ($dir.log has all of it)" >&2
    exit 1
  fi
  builds+=("$dir/level_step_timing.js")
done

# The step time of one run: native, or a WebAssembly build under node.
step_us() {
  local line
  if [ "$1" = native ]; then
    line=$("$native")
  else
    # (Without --no-experimental-fetch this emscripten fetches the .wasm by its path, which node refuses.)
    line=$(BEDLAM_BENCH_CONTENT=$root/content BEDLAM_BENCH_FONTS=/usr/share/fonts/truetype/dejavu \
      node --no-experimental-fetch "$1")
  fi
  echo "$line" >&2
  echo "$line" | sed -n 's/.*step_us \([0-9.]*\).*/\1/p'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "wasm_ratio: $(nproc) cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  step_us native >> "$out/native"
  for i in "${!builds[@]}"; do step_us "${builds[$i]}" >> "$out/wasm$i"; done
done
echo "wasm_ratio: load after: $(cut -d' ' -f1-3 /proc/loadavg)"
native_us=$(median < "$out/native")
printf 'wasm_ratio: median of %d rounds: native %.1f us a step\n' "$rounds" "$native_us"
for i in "${!builds[@]}"; do
  wasm_us=$(median < "$out/wasm$i")
  size=$(stat -c %s "${builds[$i]%.js}.wasm")
  awk -v f="${variants[$i]}" -v w="$wasm_us" -v n="$native_us" -v s="$size" \
    'BEGIN { printf "wasm_ratio: WebAssembly %-14s %7.1f us a step, %.2fx native (%.2f MB of wasm)\n", f, w, w / n, s / 1e6 }'
done
