#!/usr/bin/env bash
# Start-up and memory of the game in a window, each against a bare SDL2 window with an OpenGL
# context (bench/baseline/bare_window.cpp) measured in the same run:
#   first frame   wall seconds from the start of the process to its exit after the first frame
#                 on screen (the menu: `rotorcity --frames 1`), against the bare window's one
#                 cleared frame;
#   peak memory   the largest resident set (/usr/bin/time's %M) of a windowed flight in the city
#                 (tests/scripts/city_first_flight.txt, FLIGHT_FRAMES frames), against the bare
#                 window kept open for as many seconds as the flight took.
# Runs alternate game, bare, game, bare ...; each figure is the minimum of the runs, with the
# median beside it. The game is the release preset (what scripts/play.sh runs), the bare window
# the bench preset's; both are built first. Without DISPLAY an Xvfb of its own is started.
# OpenAL plays to its null device unless ALSOFT_DRIVERS says otherwise, so the sound context is
# there as on a machine with a sound card.
#
# BEFORE=path/to/an/older/rotorcity adds its rows, measured in the same turns, to compare a change.
#
#   bench/startup.sh                  # 5 first frames and 3 flights of each
#   RUNS=9 FLIGHTS=1 FLIGHT_FRAMES=600 bench/startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
flights=${FLIGHTS:-3}
flight_frames=${FLIGHT_FRAMES:-1200}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS-null}

cmake --preset release >/dev/null && cmake --build --preset release --target rotorcity >/dev/null
cmake --preset bench >/dev/null && cmake --build --preset bench --target bare_window >/dev/null
game=build/release/app/rotorcity
bare=build/bench/bench/bare_window

before=${BEFORE:-}
# shellcheck source=bench/scratch_and_display.sh
source bench/scratch_and_display.sh "${STARTUP_DISPLAY:-97}"

# Wall seconds of one run of "$@", its output thrown away.
wall() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

# Peak resident KiB of one run of "$@".
peak_kib() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
  tail -1 "$work/peak"
}

# "min median" of the numbers on standard input.
min_median() { sort -g | awk '{ v[NR] = $1 } END { printf "%s %s\n", v[1], v[int((NR + 1) / 2)] }'; }

fresh() { mktemp -d -p "$work"; }

games=(game)
[[ -n $before ]] && games+=(before)
binary() { if [[ $1 == before ]]; then echo "$before"; else echo "$game"; fi; }

for name in "${games[@]}" bare; do : >"$work/$name.frame"; : >"$work/$name.peak"; done
for ((i = 0; i < runs; ++i)); do
  for name in "${games[@]}"; do wall "$(binary "$name")" --frames 1 --data-dir "$(fresh)" >>"$work/$name.frame"; done
  wall "$bare" >>"$work/bare.frame"
done
longest=0
for ((i = 0; i < flights; ++i)); do
  for name in "${games[@]}"; do
    start=$EPOCHREALTIME
    peak_kib "$(binary "$name")" --screenshot "$work/flight.png" --frames "$flight_frames" --scene "TheCity 2" \
      --script tests/scripts/city_first_flight.txt --data-dir "$(fresh)" >>"$work/$name.peak"
    longest=$(awk -v a="$start" -v b="$EPOCHREALTIME" -v l="$longest" 'BEGIN { s = b - a; printf "%.1f\n", (s > l ? s : l) }')
  done
  peak_kib "$bare" "$longest" >>"$work/bare.peak"
done

read -r bare_frame bare_frame_median < <(min_median <"$work/bare.frame")
read -r bare_peak bare_peak_median < <(min_median <"$work/bare.peak")
printf '%-46s %18s %18s %7s\n' "measure (minimum, median)" "game" "bare window" "ratio"
for name in "${games[@]}"; do
  read -r frame frame_median < <(min_median <"$work/$name.frame")
  read -r peak peak_median < <(min_median <"$work/$name.peak")
  awk -v who="$name" -v f="$frame" -v fm="$frame_median" -v bf="$bare_frame" -v bfm="$bare_frame_median" \
      -v p="$peak" -v pm="$peak_median" -v bp="$bare_peak" -v bpm="$bare_peak_median" \
      -v runs="$runs" -v flights="$flights" -v frames="$flight_frames" 'BEGIN {
    printf "%-46s %8.3f %7.3f s %8.3f %7.3f s %7.2f\n", who ": first window frame (menu), " runs " runs", f, fm, bf, bfm, f / bf
    printf "%-46s %6.1f %6.1f MiB %6.1f %6.1f MiB %7.2f\n", who ": peak RSS, city flight " frames " frames, " flights " runs", \
      p / 1024, pm / 1024, bp / 1024, bpm / 1024, p / bp
  }'
done
