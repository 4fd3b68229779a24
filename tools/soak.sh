#!/usr/bin/env bash
# Random play under the sanitizers for a given simulated time: menu and shop, the city's garage,
# free flights with random controls, missions declined, completed, failed and left halfway,
# engine-off crashes and respawns, pause, home and back, the quit question, sound and reward
# videos. Prints the object count and resident memory at
# intervals and fails on any sanitizer report or a non-zero exit.
#
#   tools/soak.sh [SIMULATED_SECONDS=3600] [SEED=1] [REPORT_EVERY=300]
#   ROTORCITY=build/default/app/rotorcity tools/soak.sh 600     (another build, e.g. to try a seed)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-3600}"
seed="${2:-1}"
every="${3:-300}"

rotorcity="${ROTORCITY:-build/sanitize/app/rotorcity}"
if [ -z "${ROTORCITY:-}" ]; then
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize --target rotorcity >/dev/null
fi

# SOAK_KEEP=1 keeps the script and the full log.
work="$(mktemp -d)"
[ -n "${SOAK_KEEP:-}" ] && echo "script and log in $work" || trap 'rm -rf "$work"' EXIT
script="$work/soak.txt"
RANDOM="$seed"

keys=(Space C W S A D Q E Up Down Left Right)
pick() { local -n list=$1; echo "${list[RANDOM % ${#list[@]}]}"; }
# Seconds with one decimal in [lo, hi).
span() { echo "$(( $1 + RANDOM % ($2 - $1) )).$(( RANDOM % 10 ))"; }

flight() {
  echo "hold Space $(span 1 4)"
  for _ in $(seq $(( 2 + RANDOM % 6 ))); do
    echo "hold $(pick keys) $(span 1 6)"
    echo "wait $(span 0 3)"
  done
}
# From the city's main menu through the garage into a flight.
garage_and_fly() {
  echo "click GarageButton"; echo "wait 1"
  for _ in $(seq $(( RANDOM % 4 ))); do echo "click NextButton"; echo "wait 0.5"; done
  if (( RANDOM % 3 == 0 )); then
    echo "click VideoAdButton"; echo "wait 1"; echo "click WatchVideoButton"; echo "wait 2"
    echo "ad watch"; echo "wait 2"; echo "ad close"; echo "wait 1"; echo "click CloseVideoPanelButton"; echo "wait 1"
  fi
  echo "click SelectButton"; echo "wait 0.5"
  echo "click PlayButton"; echo "wait 4"
}
# A mission: offered and declined, completed (mission 1, whose course the pilot knows), failed by
# a fall with the engine off, or left for the menu halfway.
mission() {
  local way=$(( RANDOM % 4 )) marker=$(( 1 + RANDOM % 15 ))
  (( way == 1 )) && marker=1
  echo "fly_to $marker 20"
  echo "wait_until MissionGoButton active 12"
  case $way in
    0) echo "click MissionAbortButton"; echo "wait 2" ;;
    1) echo "click MissionGoButton"; echo "wait 1.5"
       for c in 1 2 3 4; do echo "fly_to M1-Checkpoint-$c"; done
       echo "fly_to M1-End"; echo "wait_until M_complete_Panel active 10"
       echo "click CompleteContinueButton"; echo "wait 2" ;;
    2) echo "click MissionGoButton"; echo "wait 2"; echo "hold C 6"; echo "wait 10"
       echo "click FailedContinueButton"; echo "wait 1"; echo "click RespawnButton"; echo "wait 4" ;;
    3) echo "click MissionGoButton"; echo "wait 3"; echo "click PauseButton"; echo "wait 1"; echo "click HomeButton"
       echo "wait 10"; echo "click PlayButton"; echo "wait 3"; garage_and_fly ;;
  esac
}
block() {
  case $(( RANDOM % 12 )) in
    10 | 11) mission ;;
    0 | 1 | 2 | 3) flight ;;
    4) echo "hold C 6"; echo "wait 9"; echo "click RespawnButton"; echo "wait 4" ;;
    5) echo "click PauseButton"; echo "wait $(span 1 5)"; echo "click ResumeButton"; echo "wait 1" ;;
    6) echo "click PauseButton"; echo "wait 1"; echo "click HomeButton"; echo "wait 10"
       echo "click NextButton"; echo "wait 0.5"; echo "click BuyButton"; echo "wait 0.5"
       echo "click PlayButton"; echo "wait 3"; garage_and_fly ;;
    7) echo "press Escape"; echo "wait 1"; echo "click QuitNoButton"; echo "wait 1" ;;
    8) echo "click PauseButton"; echo "wait 0.5"; echo "click SoundButton"; echo "wait 0.5"; echo "click ResumeButton"
       echo "wait 1" ;;
    9) echo "hold Down 8"; echo "hold W 8"; echo "wait 10"; echo "click RespawnButton"; echo "wait 4" ;;
  esac
}
{
  echo "# soak seed $seed"
  echo "wait 9"
  echo "click PlayButton"
  echo "wait 3"
  garage_and_fly
  # Enough blocks to outlast the run: each waits at least a couple of seconds.
  for _ in $(seq $(( seconds / 2 + 10 ))); do block; done
} >"$script"

log="$work/soak.log"
status=0
"$rotorcity" --headless --seconds "$seconds" \
  --script "$script" --data-dir "$work/data" --stats-every "$every" >"$log" 2>&1 || status=$?

grep -E '^\[info\] stats:' "$log" | sed 's/^\[info\] //'
findings=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log" || true)
grep -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log" | head -5 || true
awk '/^\[info\] stats:/ { gsub(",", ""); o = $5; r = $7
       if (min == "" || o < min) min = o; if (o > max) max = o; if (first == "") first = r; last = r; if (r > peak) peak = r }
     END { printf "objects %d ... %d, resident memory %d MiB first, %d MiB last, %d MiB peak\n", min, max, first, last, peak }' "$log"
echo "exit status $status, sanitizer findings $findings"
[ "$status" -eq 0 ] && [ "$findings" -eq 0 ]
