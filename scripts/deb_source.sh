# Debian source packages for the libraries built from source (sourced by scripts/web_libs.sh and
# scripts/musl_math.sh). The deb-src list is written at run time from the machine's own apt
# sources into a private apt folder, so no address is kept in the tree and nothing system-wide
# changes; apt-get source checks each package's signature and checksums against the signed lists.
#
# The sourcing script sets `apt_dir` (the private apt folder), `src` (where sources unpack) and a
# `log` function, then calls `fetch_source PACKAGE FOLDER_PREFIX`, which prints the source folder.

apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")

# Once per run of the sourcing script ($$ is its own process, in subshells too).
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

# Unpacks Debian's source package $1 under $src (once) and prints its folder, named "$2-<version>".
fetch_source() {
  local package=$1 dir
  mkdir -p "$src"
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
