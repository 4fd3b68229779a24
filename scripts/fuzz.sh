#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang 16) and runs each for a while, two at a time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    default: 600 seconds, every target
#
# Corpora grow in build/fuzz/corpus/<target>/ (seeded from the shipped content, the test
# scripts, a real store and fuzz/corpus/); anything that crashes lands in
# build/fuzz/crashes/<target>/ and is replayed with `build/fuzz/fuzz/<target> <file>`.
# Not part of CI.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(content_fuzz input_script_fuzz store_fuzz tuvik_feed_fuzz)
jobs="${FUZZ_JOBS:-2}"

scripts/setup.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

out="build/fuzz"
bin="$out/fuzz"

seed() {
  local target="$1" corpus="$out/corpus/$1"
  mkdir -p "$corpus"
  case "$target" in
    content_fuzz)
      local i=0
      for f in city airframes helicopters screens menu_screens menu missions ads; do
        [ -f "assets/$f.json" ] && { printf "\\x$(printf %02x $i)"; cat "assets/$f.json"; } >"$corpus/seed-$f"
        i=$((i + 1))
      done ;;
    input_script_fuzz)
      cp tests/scripts/*.txt "$corpus/" ;;
    store_fuzz)
      local data
      data="$(mktemp -d)"
      build/default/app/rotorcity --headless --scene Test --seconds 2 --script tests/scripts/test_scene.txt \
        --data-dir "$data" >/dev/null 2>&1 || true
      if [ -f "$data/progress.sqlite" ]; then
        { printf '\x00'; cat "$data/progress.sqlite"; } >"$corpus/seed-store-file"
      fi
      printf '\x01\x00\x04Cash\x02\x00\x01\x04Cash\x00\x02\xff\xfe' >"$corpus/seed-operations"
      rm -rf "$data" ;;
    tuvik_feed_fuzz)
      cp fuzz/corpus/tuvik_feed/* "$corpus/" ;;
  esac
}

run() {
  local target="$1"
  local crashes="$out/crashes/$target" log="$out/logs/$target.log"
  mkdir -p "$crashes" "$out/logs"
  seed "$target"
  "$bin/$target" "$out/corpus/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1 || true
  local runs found
  runs="$(grep -Eo 'Done [0-9]+ runs' "$log" | grep -Eo '[0-9]+' | tail -1 || true)"
  found="$(find "$crashes" -type f | wc -l)"
  echo "$target: ${runs:-?} runs in ${seconds} s, $found crashes (log: $log)"
}

pids=()
for target in "${targets[@]}"; do
  run "$target" &
  pids+=("$!")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
