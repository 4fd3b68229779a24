#!/usr/bin/env bash
# What a rebuild costs after touching a header, as a share of a clean build's CPU time.
#
#   tools/rebuild_cost.sh [--preset NAME] [--dir DIR] [--jobs N] [--keep] [-DVAR=VALUE...] HEADER...
#
# Configures DIR (default build/measure) from the preset (default: default) without ccache, builds
# it clean while summing the CPU time (user + system) of everything the build runs, then for each
# HEADER touches it, rebuilds, and prints the units compiled again and that rebuild's CPU time as a
# ratio to the clean build's. -D arguments go to the configure (-DROTORCITY_PCH=OFF: no
# precompiled headers). CPU time, not wall time, so other work on the machine hardly moves
# the figures. DIR is removed at the end unless --keep is given.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
dir=build/measure
jobs=4
keep=0
headers=()
defines=()
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) preset=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -D*) defines+=("$1"); shift ;;
    -*) echo "usage: tools/rebuild_cost.sh [--preset NAME] [--dir DIR] [--jobs N] [--keep] [-DVAR=VALUE...] HEADER..." >&2; exit 2 ;;
    *) headers+=("$1"); shift ;;
  esac
done
for h in "${headers[@]}"; do
  [ -f "$h" ] || { echo "no such header: $h" >&2; exit 2; }
done

# Every unit is compiled for real: no compiler launcher, and ccache off should one be set anyway.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1

cmake --preset "$preset" -B "$dir" -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER= "${defines[@]}" >/dev/null

log=$(mktemp)
times=$(mktemp)
trap 'rm -f "$log" "$times"; [ "$keep" = 1 ] || rm -rf "$dir"' EXIT

# Builds DIR, leaving the number of compiled units in $units and the CPU seconds in $cpu.
timed_build() {
  /usr/bin/time -f '%U %S' -o "$times" ninja -C "$dir" -j "$jobs" >"$log"
  units=$(grep -c 'Building CXX object' "$log" || true)
  cpu=$(awk '{ printf "%.1f", $1 + $2 }' "$times")
}

ninja -C "$dir" -t clean >/dev/null
timed_build
clean_units=$units
clean_cpu=$cpu
printf '%-44s %7s %9s %6s\n' "touched" "units" "cpu s" "ratio"
printf '%-44s %3s/%-3s %9s %6s\n' "(clean build)" "$clean_units" "$clean_units" "$clean_cpu" "1.000"
for h in "${headers[@]}"; do
  touch "$h"
  timed_build
  printf '%-44s %3s/%-3s %9s %6s\n' "$h" "$units" "$clean_units" "$cpu" \
    "$(awk -v a="$cpu" -v b="$clean_cpu" 'BEGIN { printf "%.3f", a / b }')"
done
