#!/usr/bin/env bash
# Builds Rotor City optimised (the release preset, no tests) and starts it. Extra arguments go to
# the game. The tests build and run in the default and sanitize presets (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target rotorcity
exec build/release/app/rotorcity "$@"
