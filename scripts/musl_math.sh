#!/usr/bin/env bash
# Builds the simulation's maths for the desktop build: the maths of Debian's musl source package
# (the C library emscripten's web build uses), as a static library, once. Desktop and web then
# compute sin, cos, atan2, ... with the same code and get the same bits.
#
# It lands in the maths cache, outside the source tree (~/.cache/rotorcity-musl-math, or
# $ROTORCITY_MUSL_MATH_CACHE), so a fresh clone or a CI rerun reuses it. The source comes through
# a deb-src list written at run time from the machine's own apt sources into a private apt
# folder; nothing system-wide changes.
#
#   scripts/musl_math.sh           fetch and build if missing; prints the library's path last
#   scripts/musl_math.sh --path    only print where the library is (or will be)
set -euo pipefail

cache=${ROTORCITY_MUSL_MATH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rotorcity-musl-math}
# Raise when the recipe below changes: the library is rebuilt.
recipe=1
library=$cache/lib-$recipe/libmusl_math.a

if [ "${1:-}" = "--path" ]; then
  echo "$library"
  exit 0
fi
if [ -f "$library" ]; then
  echo "$library"
  exit 0
fi

log() { echo "musl maths: $*" >&2; }
src=$cache/src
apt_dir=$cache/apt
mkdir -p "$src" "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"

dir=$(find "$src" -maxdepth 1 -type d -name 'musl-*' | head -1)
if [ -z "$dir" ]; then
  # deb-src twins of the machine's own apt entries, in a private apt folder.
  : > "$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list"
  fi
  rm -f "$apt_dir/sources.list.d/"*
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*$/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
  done
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  [ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")
  log "reading the source package lists"
  apt-get "${apt_opts[@]}" -qq update
  log "fetching the source of musl"
  # apt-get source checks the package's signature and checksums against the signed lists.
  (cd "$src" && apt-get "${apt_opts[@]}" -qq source musl >/dev/null)
  dir=$(find "$src" -maxdepth 1 -type d -name 'musl-*' | head -1)
  [ -n "$dir" ] || { log "no source folder for musl"; exit 1; }
fi

# musl's own build compiles src/math with its flags and its x86-64 files where it has them; only
# those objects go into the library. Its hidden helpers (__sin, __rem_pio2, ...) stay inside.
log "building the maths of $(basename "$dir")"
build=$cache/build-$recipe
rm -rf "$build"
mkdir -p "$build"
(cd "$build" && CC=gcc "$dir/configure" --disable-shared \
  --enable-optimize=internal,malloc,string,math >/dev/null)
objects=$(printf 'math-objects:\n\t@echo $(patsubst %%.o,%%.lo,$(filter obj/src/math/%%,$(ALL_OBJS)))\n' |
  make -s -C "$build" -f Makefile -f - math-objects)
[ -n "$objects" ] || { log "found no maths objects in musl's build"; exit 1; }
# shellcheck disable=SC2086
make -s -C "$build" -j "$(nproc)" $objects >/dev/null
mkdir -p "$(dirname "$library")"
# shellcheck disable=SC2086
(cd "$build" && ar rcs "$library.tmp" $objects)
mv "$library.tmp" "$library"
log "built $library"
echo "$library"
