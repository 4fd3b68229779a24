#!/usr/bin/env bash
# The same run ends in the same state hash on the desktop and in the web build:
#   tests/web/same_hash_test.sh build/default/app/rotorcity build/web/app/rotorcity.js
# Each run below is given to both builds, with a fresh data folder each.
set -euo pipefail
native=$1
web=$2
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the hash the run of "$@" ends in.
hash_of() {
  "$@" --headless --dump-state --data-dir "$(mktemp -d -p "$work")" > "$work/out.txt" 2>&1
  tail -1 "$work/out.txt" | python3 -c 'import json,sys; print(json.load(sys.stdin)["hash"])'
}

compare() {
  local a b
  a=$(hash_of "$native" "$@")
  b=$(hash_of node "$web" "$@")
  [ "$a" = "$b" ] || { echo "FAIL $*: desktop $a, web $b"; exit 1; }
  echo "ok   $*: $a on the desktop and in the web build"
}

compare --script tests/scripts/mission_1.txt --seconds 150
compare --scene "TheCity 2" --script tests/scripts/city_first_flight.txt --seconds 24
compare --scene "TheCity 2" --script tests/scripts/fire_mission.txt --seconds 200
compare --scene "TheCity 2" --script tests/scripts/city_pad_flight.txt --seconds 20
