#!/usr/bin/env bash
# Builds the C and C++ libraries the game links for WebAssembly, from Debian's source packages,
# once: they land in a prefix under the web cache (default ~/.cache/rotorcity-web, or
# $ROTORCITY_WEB_CACHE), outside the source tree, so a fresh clone or a CI rerun reuses them.
# Header-only libraries are copied from the Debian headers into the same prefix.
#
# The source packages come through a deb-src list written at run time from the machine's own apt
# sources into a private apt folder; nothing system-wide changes.
#
# Prints the prefix on its last line.
set -euo pipefail

cache=${ROTORCITY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rotorcity-web}
# Raise when a recipe below changes: every library is rebuilt.
recipe=1
prefix=$cache/prefix-$recipe
src=$cache/src
jobs=$(nproc)
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/lib/cmake" "$src" "$cache/stamps"

stamp() { echo "$cache/stamps/$1-$recipe"; }
built() { [ -f "$(stamp "$1")" ]; }
log() { echo "web libs: $*" >&2; }

# --- the private apt folder with deb-src entries ------------------------------------------------
apt_dir=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
# Once per run of this script ($$ is the script's own process, in subshells too).
prepare_apt() {
  [ -f "$apt_dir/updated.$$" ] && return
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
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
  log "reading the source package lists"
  apt-get "${apt_opts[@]}" -qq update
  rm -f "$apt_dir"/updated.*
  touch "$apt_dir/updated.$$"
}

# Unpacks Debian's source package $1 under $src and prints its folder.
fetch_source() {
  local package=$1 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$2-*" | head -1)
  if [ -z "$dir" ]; then
    prepare_apt
    log "fetching the source of $package"
    (cd "$src" && apt-get "${apt_opts[@]}" -qq source "$package" >/dev/null)
    dir=$(find "$src" -maxdepth 1 -type d -name "$2-*" | head -1)
  fi
  [ -n "$dir" ] || { log "no source folder for $package"; exit 1; }
  echo "$dir"
}

pc() {  # name version cflags libs
  cat > "$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
Name: $1
Description: $1 for WebAssembly
Version: $2
Cflags: $3
Libs: $4
EOF
}

# --- SDL2 ----------------------------------------------------------------------------------------
if ! built sdl2; then
  dir=$(fetch_source libsdl2 libsdl2)
  log "building SDL2"
  emcmake cmake -S "$dir" -B "$cache/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  cmake --build "$cache/build/sdl2" -j "$jobs" >/dev/null
  cmake --install "$cache/build/sdl2" >/dev/null
  pc sdl2 2.26.5 "-I$prefix/include/SDL2" "-L$prefix/lib -lSDL2"
  touch "$(stamp sdl2)"
fi

# --- Bullet --------------------------------------------------------------------------------------
if ! built bullet; then
  dir=$(fetch_source bullet bullet)
  log "building Bullet"
  emcmake cmake -S "$dir" -B "$cache/build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DUSE_DOUBLE_PRECISION=OFF -DUSE_GLUT=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >/dev/null
  cmake --build "$cache/build/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath BulletSoftBody >/dev/null
  mkdir -p "$prefix/include/bullet"
  (cd "$dir/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$cache/build/bullet" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  pc bullet 3.24 "-I$prefix/include/bullet" "-L$prefix/lib -lBulletSoftBody -lBulletDynamics -lBulletCollision -lLinearMath"
  touch "$(stamp bullet)"
fi

# --- SQLite: the amalgamation made natively from Debian's tree, compiled with emcc ---------------
if ! built sqlite3; then
  dir=$(fetch_source sqlite3 sqlite3)
  log "building SQLite"
  mkdir -p "$cache/build/sqlite3"
  (cd "$cache/build/sqlite3" && [ -f sqlite3.c ] || { "$dir/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null; })
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$cache/build/sqlite3/sqlite3.c" -o "$cache/build/sqlite3/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build/sqlite3/sqlite3.o"
  cp "$cache/build/sqlite3/sqlite3.h" "$prefix/include/"
  pc sqlite3 3.40.1 "-I$prefix/include" "-L$prefix/lib -lsqlite3"
  touch "$(stamp sqlite3)"
fi

# --- SDL2_image: its own loaders for PNG and JPEG, over its built-in decoder ---------------------
if ! built sdl2_image; then
  dir=$(fetch_source libsdl2-image libsdl2-image)
  log "building SDL2_image"
  mkdir -p "$cache/build/sdl2_image"
  objs=()
  for f in IMG.c IMG_png.c IMG_jpg.c IMG_stb.c; do
    emcc -O2 -DLOAD_PNG -DLOAD_JPG -DUSE_STBIMAGE -I"$prefix/include/SDL2" -c "$dir/$f" \
      -o "$cache/build/sdl2_image/${f%.c}.o"
    objs+=("$cache/build/sdl2_image/${f%.c}.o")
  done
  emar rcs "$prefix/lib/libSDL2_image.a" "${objs[@]}"
  cp "$dir/SDL_image.h" "$prefix/include/SDL2/"
  pc SDL2_image 2.6.3 "-I$prefix/include/SDL2" "-L$prefix/lib -lSDL2_image -lSDL2"
  touch "$(stamp sdl2_image)"
fi

# --- Dear ImGui with its SDL2 and OpenGL ES 3 backends -------------------------------------------
if ! built imgui; then
  dir=$(fetch_source imgui imgui)
  log "building Dear ImGui"
  mkdir -p "$cache/build/imgui" "$prefix/include/imgui/backends"
  objs=()
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp backends/imgui_impl_sdl.cpp \
           backends/imgui_impl_opengl3.cpp; do
    o=$cache/build/imgui/$(basename "${f%.cpp}").o
    em++ -O2 -DIMGUI_IMPL_OPENGL_ES3 -I"$dir" -I"$prefix/include/SDL2" -c "$dir/$f" -o "$o"
    objs+=("$o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
  cp "$dir"/imgui.h "$dir"/imconfig.h "$dir"/imgui_internal.h "$dir"/imstb_*.h "$prefix/include/imgui/"
  cp "$dir"/backends/imgui_impl_sdl.h "$dir"/backends/imgui_impl_opengl3.h "$prefix/include/imgui/backends/"
  pc imgui 1.86 "-I$prefix/include/imgui -DIMGUI_IMPL_OPENGL_ES3" "-L$prefix/lib -limgui"
  touch "$(stamp imgui)"
fi

# --- Header-only libraries from the Debian headers, with the CMake packages the build finds ------
if ! built headers; then
  log "copying GLM, nlohmann-json, spdlog and fmt headers"
  for d in glm nlohmann spdlog fmt; do
    rm -rf "${prefix:?}/include/$d"
    cp -r "/usr/include/$d" "$prefix/include/$d"
  done
  config() {  # package target definitions
    mkdir -p "$prefix/lib/cmake/$1"
    cat > "$prefix/lib/cmake/$1/$1Config.cmake" <<EOF
if(NOT TARGET $2)
  add_library($2 INTERFACE IMPORTED)
  set_target_properties($2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include"
                                      INTERFACE_COMPILE_DEFINITIONS "$3")
endif()
EOF
    echo 'set(PACKAGE_VERSION 3.11.2)
set(PACKAGE_VERSION_COMPATIBLE TRUE)' > "$prefix/lib/cmake/$1/$1ConfigVersion.cmake"
  }
  config spdlog spdlog::spdlog "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY"
  config nlohmann_json nlohmann_json::nlohmann_json ""
  config glm glm::glm ""
  # emscripten's own OpenAL and OpenGL ES 3 (WebGL 2) stand in for OpenAL Soft and libepoxy.
  pc openal 1.19 "" "-lopenal"
  pc epoxy 1.5 "" ""
  touch "$(stamp headers)"
fi

echo "$prefix"
