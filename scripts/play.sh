#!/usr/bin/env bash
# Builds Rotor City and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target rotorcity
exec build/default/app/rotorcity "$@"
