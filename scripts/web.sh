#!/usr/bin/env bash
# The web version of Rotor City (WebAssembly, built with Debian's emscripten).
#
#   scripts/web.sh            build it and serve the page on a loopback port (prints the address)
#   scripts/web.sh --build    build it only: build/web/site/ is the page, build/web/app/rotorcity.js
#                             the headless game under node
#   scripts/web.sh --test     build it, then run the headless game under node and the page in
#                             headless chromium (tests/web/)
#
# The libraries are built once into the web cache (~/.cache/rotorcity-web, or
# $ROTORCITY_WEB_CACHE; see scripts/web_libs.sh), outside the tree, so a fresh clone reuses them.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-serve}
case "$mode" in
  serve|--build|--test) ;;
  *) echo "usage: scripts/web.sh [--build|--test]" >&2; exit 2 ;;
esac

packages=(emscripten nodejs dpkg-dev tcl cmake ninja-build pkg-config fonts-dejavu-core)
[ "$mode" = "--test" ] && packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# emcc's post-link step needs node's acorn module from Debian's packages.
export NODE_PATH=/usr/share/nodejs
ROTORCITY_WEB_PREFIX=$(scripts/web_libs.sh | tail -1)
export ROTORCITY_WEB_PREFIX
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"

site=build/web/site
case "$mode" in
  --build)
    echo "web build: $site (the page), build/web/app/rotorcity.js (headless, under node)"
    ;;
  --test)
    tests/web/headless_test.sh build/web/app/rotorcity.js
    # The same runs end in the same hash on the desktop, when the desktop build is there.
    native=build/default/app/rotorcity
    if [ -x "$native" ]; then tests/web/same_hash_test.sh "$native" build/web/app/rotorcity.js; fi
    node tests/web/page_test.js "$site" build/web/test
    ;;
  serve)
    echo "Open the address below in a browser; Ctrl+C stops the server."
    exec node scripts/web_serve.js "$site" "${ROTORCITY_WEB_PORT:-8025}"
    ;;
esac
