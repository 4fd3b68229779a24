#!/usr/bin/env bash
# The headless web game under node, with the desktop's command lines:
#   tests/web/headless_test.sh build/web/app/rotorcity.js
# mission 1 flown to "MISSION COMPLETE" with Cash 700, the store kept in the data folder for the
# next run, and the command line's and the input script's refusals (exit 2, one line).
set -euo pipefail
game=$1
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL $*"; exit 1; }
ok() { echo "ok   $*"; }

# The dump is the last line of the run's output; prints FIELD of it.
dumped() { tail -1 "$1" | python3 -c "import json,sys; d=json.load(sys.stdin); print(eval(sys.argv[1], {}, {'d': d}))" "$2"; }

start=$(date +%s%N)
node "$game" --headless --script tests/scripts/mission_1.txt --seconds 150 --dump-state --data-dir "$work/data" \
  > "$work/mission_1.txt" 2>&1 || fail "mission 1 under node exited with $?"
echo "     mission 1 under node took $(( ($(date +%s%N) - start) / 1000000 )) ms"
[ "$(dumped "$work/mission_1.txt" "any(t['text'] == 'MISSION COMPLETE' for t in d['texts'])")" = True ] ||
  fail "mission 1 under node does not end with MISSION COMPLETE"
[ "$(dumped "$work/mission_1.txt" "d['store'].get('Cash')")" = 700 ] || fail "mission 1 under node does not pay Cash 700"
ok "mission 1 under node: MISSION COMPLETE, Cash 700"

node "$game" --headless --seconds 1 --dump-state --data-dir "$work/data" > "$work/again.txt" 2>&1 ||
  fail "the second run exited with $?"
[ "$(dumped "$work/again.txt" "d['store'].get('MissionCompleted1')")" = 1 ] || fail "the next run lost mission 1's progress"
ok "the next run under node reads mission 1's progress from the data folder"

refused() {  # expected-line args...
  local line=$1
  shift
  local rc=0
  node "$game" "$@" > "$work/refused.txt" 2>&1 || rc=$?
  [ "$rc" = 2 ] || fail "$* exited with $rc, not 2"
  grep -qF "$line" "$work/refused.txt" || fail "$* did not say: $line"
  ok "$* is refused with exit 2: $line"
}
refused "rotorcity: --seconds needs a number of seconds" --headless --seconds abc
refused "cannot read input script" --headless --script "$work/missing.txt" --seconds 1
