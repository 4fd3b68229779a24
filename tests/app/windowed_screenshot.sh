#!/bin/sh
# A windowed run of rotorcity on a private X server of its own: a screenshot of the city after
# a scripted flight. Under the sanitize build a leak or error report fails it.
#   windowed_screenshot.sh ROTORCITY SCRIPT
set -eu
rotorcity="$1"
script="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  "$rotorcity" --screenshot "$work/shot.png" --frames 150 --script "$script" --data-dir "$work/data"
test -s "$work/shot.png"
