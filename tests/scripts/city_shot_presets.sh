#!/bin/sh
# The harbour view on the low and the high graphics preset, under Xvfb at 1280 x 720, and the two
# side by side (low left, high right). Needs the default build.
#   tests/scripts/city_shot_presets.sh OUT_DIR   writes low.png, high.png and low_high.png
set -eu
out="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/default"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for preset in low:0 high:2; do
  name="${preset%%:*}"
  LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x720x24" \
    "$build/app/rotorcity" --set Settings.Graphics="${preset#*:}" --data-dir "$work/$name" \
    --scene "TheCity 2" --screenshot "$out/$name.png" --frames 1600 \
    --script "$root/tests/scripts/city_shot_presets.txt" >"$work/$name.log"
done
"$build/tools/rotorcity_side_by_side" "$out/low.png" "$out/high.png" "$out/low_high.png"
