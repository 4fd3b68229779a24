#!/usr/bin/env bash
# Builds and runs every test: a normal build, then again under ASan and UBSan, then the web version.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
for preset in default sanitize; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# The web version: the headless game under node and the page in headless chromium. Its libraries
# are kept in the web cache between runs (scripts/web_libs.sh).
scripts/web.sh --test
