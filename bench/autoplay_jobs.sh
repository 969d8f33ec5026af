#!/usr/bin/env bash
# The autoplay bot on every core: the same levels played one after another in one process
# (--jobs 1) and then N at once (--jobs N), in one run of this script; prints the wall-clock time
# of each, the speed-up, the CPU time each took and the machine's load before and after, and
# checks that both printed the same lines.
# usage: bench/autoplay_jobs.sh BEDLAM [N] [--report SEEDS] [--level FILE]...
#   N defaults to the cores not busy now (the cores minus the load of the last minute); without
#   --level the bot plays every level of the settings' lists. --report SEEDS times the difficulty
#   report instead (every bot player on every level, SEEDS runs each: many more, shorter runs than
#   the levels of one autoplay, so the longest level bounds the speed-up less).
set -euo pipefail
bedlam="$1"
shift
cores=$(nproc)
jobs=$(awk -v cores="$cores" '{ free = cores - int($1 + 0.5); print (free < 1 ? 1 : free) }' /proc/loadavg)
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  jobs=$1
  shift
fi
mode=(--headless --autoplay)
if [ "${1:-}" = "--report" ]; then
  mode=(--difficulty-report --seeds "$2")
  shift 2
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Wall-clock, user and system seconds of one run (its children included), into $out/NAME.time.
play() {
  local name=$1
  shift
  local TIMEFORMAT="%R %U %S"
  { time "$bedlam" "${mode[@]}" "$@" >"$out/$name.txt" 2>"$out/$name.err" || true; } 2>"$out/$name.time"
}

echo "autoplay_jobs: $cores cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
play serial --jobs 1 "$@"
echo "autoplay_jobs: load after the serial run: $(cut -d' ' -f1-3 /proc/loadavg)"
play parallel --jobs "$jobs" "$@"
echo "autoplay_jobs: load after the parallel run: $(cut -d' ' -f1-3 /proc/loadavg)"
read -r serial_wall serial_user serial_sys <"$out/serial.time"
read -r parallel_wall parallel_user parallel_sys <"$out/parallel.time"
levels=$(grep -c '^levels/\|^| [a-z]\+_' "$out/serial.txt" || true)
awk -v levels="$levels" -v jobs="$jobs" -v sw="$serial_wall" -v su="$serial_user" -v ss="$serial_sys" \
    -v pw="$parallel_wall" -v pu="$parallel_user" -v ps="$parallel_sys" 'BEGIN {
  printf "autoplay_jobs: %d levels: --jobs 1 %.1f s (CPU %.1f s), --jobs %d %.1f s (CPU %.1f s)\n", levels, sw, su + ss, jobs, pw, pu + ps
  printf "autoplay_jobs: speed-up %.2fx on %d jobs\n", sw / pw, jobs
}'
# (The report names the fresh folder its session writes to: a line of its own, not compared.)
if diff -u <(grep -v '^level session:' "$out/serial.txt") <(grep -v '^level session:' "$out/parallel.txt"); then
  echo "autoplay_jobs: the parallel run printed the serial run's lines"
else
  echo "autoplay_jobs: the parallel run's lines differ from the serial run's" >&2
  exit 1
fi
