#!/usr/bin/env bash
# Builds the game's libraries for the web from Debian's own source packages, with Debian's
# emscripten, into $HG_WEB_PREFIX (see env.sh). Each library is built once: a stamp naming
# its source version marks it done, so later runs take a few seconds. The header-only
# libraries (glm, nlohmann-json, stb, tinygltf, CLI11) are copied from their installed
# Debian packages; stb's and tinygltf's implementations are compiled from those headers.
#
# As root it adds the deb-src entry apt needs for `apt-get source` and installs what is
# missing; otherwise it says what to run.
set -euo pipefail
HG_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$HG_ROOT/tools/setup.sh"
source "$HG_ROOT/tools/web/env.sh"

# A source package the release's archive no longer serves is taken from the next release's
# source index: its files are checked against that index's checksums before use.
FALLBACK_SUITE=sid
JOBS=$(hg_jobs)

log() { echo "web libs: $*"; }

add_source_entry() {
  local entry=/etc/apt/sources.list.d/hearthguard-src.sources
  [ -f "$entry" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get source needs a deb-src entry; as root this script writes $entry" >&2
    exit 1
  fi
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  cat > "$entry" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  log "added $entry"
  apt-get update -qq
}

# fetch PACKAGE: unpacks the source package into $HG_WEB_SOURCES and prints its folder.
fetch() {
  local package=$1 folder
  mkdir -p "$HG_WEB_SOURCES"
  folder=$(find "$HG_WEB_SOURCES" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)
  if [ -n "$folder" ] && [ -f "$folder/.hg-unpacked" ]; then
    echo "$folder"
    return 0
  fi
  (cd "$HG_WEB_SOURCES" && apt-get source -qq "$package" > "$HG_WEB_SOURCES/$package.fetch.log" 2>&1) \
    || fetch_fallback "$package" >&2
  folder=$(find "$HG_WEB_SOURCES" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)
  [ -n "$folder" ] || { echo "no source folder for $package (log: $HG_WEB_SOURCES/$package.fetch.log)" >&2; exit 1; }
  touch "$folder/.hg-unpacked"
  echo "$folder"
}

fetch_fallback() {
  local package=$1
  log "$package: the release's archive does not serve its source; using $FALLBACK_SUITE's"
  local apt_dir=$HG_WEB_HOME/apt-$FALLBACK_SUITE
  mkdir -p "$apt_dir/lists/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $FALLBACK_SUITE main" \
    > "$apt_dir/sources.list"
  local opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=-" -o "Dir::State::Lists=$apt_dir/lists")
  apt-get "${opts[@]}" update -qq
  local work=$HG_WEB_SOURCES/$package.download
  rm -rf "$work" && mkdir -p "$work"
  # The archive may lack the .dsc while it keeps the tarballs: each tarball is checked
  # against the source index's SHA-256 instead.
  (cd "$work" && apt-get "${opts[@]}" source -qq --download-only "$package") || true
  local sums file sum
  sums=$(apt-cache "${opts[@]}" showsrc "$package" | awk '/^Checksums-Sha256:/{on=1;next} /^[^ ]/{on=0} on{print $1, $3}')
  for file in "$work"/*.tar.*; do
    [ -f "$file" ] || continue
    sum=$(echo "$sums" | awk -v f="$(basename "$file")" '$2==f{print $1; exit}')
    [ -n "$sum" ] && [ "$(sha256sum "$file" | cut -d' ' -f1)" = "$sum" ] || {
      echo "$file does not match $FALLBACK_SUITE's source index" >&2
      exit 1
    }
  done
  local orig
  orig=$(ls "$work"/*.orig.tar.* | head -n 1)
  tar -xf "$orig" -C "$HG_WEB_SOURCES"
}

# done_stamp NAME FOLDER: the stamp that marks NAME built from the source in FOLDER.
stamp_of() { echo "$HG_WEB_PREFIX/.built-$1-$(basename "$2")"; }

cmake_build() {
  local name=$1 src=$2; shift 2
  local build=$HG_WEB_HOME/build/$name
  rm -rf "$build" && mkdir -p "$build"
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$HG_WEB_PREFIX" -DCMAKE_PREFIX_PATH="$HG_WEB_PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$HG_WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=$HG_WEB_NODE" \
    -DCMAKE_C_FLAGS="$HG_WEB_CFLAGS" -DCMAKE_CXX_FLAGS="$HG_WEB_CFLAGS" "$@" > "$build.log" 2>&1 \
    && cmake --build "$build" -j "$JOBS" >> "$build.log" 2>&1 \
    && cmake --install "$build" >> "$build.log" 2>&1 \
    || { tail -n 40 "$build.log" >&2; echo "$name failed (log: $build.log)" >&2; exit 1; }
}

build_one() {
  local package=$1 src stamp
  src=$(fetch "$package")
  stamp=$(stamp_of "$package" "$src")
  [ -f "$stamp" ] && return 0
  log "building $package from $(basename "$src")"
  local started=$SECONDS
  case $package in
    libsdl2)
      cmake_build sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ;;
    libogg)
      cmake_build ogg "$src" -DINSTALL_DOCS=OFF ;;
    libvorbis)
      cmake_build vorbis "$src" ;;
    libsdl2-mixer)
      cmake_build sdl2_mixer "$src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF ;;
    bullet)
      cmake_build bullet "$src" -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
        -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF ;;
    recastnavigation)
      cmake_build recast "$src" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
        -DRECASTNAVIGATION_EXAMPLES=OFF ;;
    sqlite3) build_sqlite "$src" ;;
    fmtlib)
      cmake_build fmt "$src" -DFMT_TEST=OFF -DFMT_DOC=OFF ;;
    spdlog)
      cmake_build spdlog "$src" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF \
        -DSPDLOG_BUILD_BENCH=OFF ;;
  esac
  touch "$stamp"
  log "$package built in $((SECONDS - started)) s"
}

# Debian's sqlite3 source is the full tree: its own tools (with tclsh) make the one-file
# library, which is then compiled for wasm32.
build_sqlite() {
  local src=$1 build=$HG_WEB_HOME/build/sqlite3
  rm -rf "$build" && mkdir -p "$build"
  (cd "$build" && "$src/configure" > configure.log 2>&1 && make -j "$JOBS" sqlite3.c > make.log 2>&1) \
    || { tail -n 40 "$build"/*.log >&2; exit 1; }
  mkdir -p "$HG_WEB_PREFIX/include" "$HG_WEB_PREFIX/lib"
  # No threads in this build; no shared memory either, so the store keeps its journal's
  # index in process memory (it opens the file exclusively).
  emcc $HG_WEB_CFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -c "$build/sqlite3.c" -o "$build/sqlite3.o"
  emar rcs "$HG_WEB_PREFIX/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$src/src/sqlite3ext.h" "$HG_WEB_PREFIX/include/"
}

# The header-only libraries as their Debian packages install them.
copy_headers() {
  local include=$HG_WEB_PREFIX/include
  local stamp="$HG_WEB_PREFIX/.built-headers-$(dpkg-query -W -f='${Version}' libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev libtinygltf-dev | tr -c 'a-zA-Z0-9.\n' _)"
  # Copied once, keeping their times, so a later run does not make the game build again.
  [ -f "$stamp" ] && return 0
  mkdir -p "$include" "$HG_WEB_PREFIX/lib"
  cp -a /usr/include/glm /usr/include/nlohmann /usr/include/CLI /usr/include/stb /usr/include/tiny_gltf.h "$include/"
  local build=$HG_WEB_HOME/build/headers
  rm -rf "$build" && mkdir -p "$build"
  local objects=() header
  for header in stb_image stb_image_write stb_truetype; do
    local define
    define=$(echo "$header" | tr a-z A-Z)_IMPLEMENTATION
    printf '#define %s\n#include <stb/%s.h>\n' "$define" "$header" > "$build/$header.c"
    emcc $HG_WEB_CFLAGS -I"$include" -c "$build/$header.c" -o "$build/$header.o"
    objects+=("$build/$header.o")
  done
  # stb_vorbis is a header and its implementation in one file.
  printf '#include <stb/stb_vorbis.h>\n' > "$build/stb_vorbis.c"
  emcc $HG_WEB_CFLAGS -I"$include" -c "$build/stb_vorbis.c" -o "$build/stb_vorbis.o"
  objects+=("$build/stb_vorbis.o")
  rm -f "$HG_WEB_PREFIX/lib/libstb.a"
  emar rcs "$HG_WEB_PREFIX/lib/libstb.a" "${objects[@]}"
  printf '#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n' > "$build/tiny_gltf.cc"
  em++ $HG_WEB_CFLAGS -std=c++17 -I"$include" -I"$include/stb" -c "$build/tiny_gltf.cc" -o "$build/tiny_gltf.o"
  rm -f "$HG_WEB_PREFIX/lib/libtinygltf.a"
  emar rcs "$HG_WEB_PREFIX/lib/libtinygltf.a" "$build/tiny_gltf.o"
  touch "$stamp"
}

main() {
  HG_PACKAGES=("${HG_WEB_BUILD_PACKAGES[@]}")
  hg_install_packages
  add_source_entry
  hg_web_config
  local started=$SECONDS
  # Independent chains build side by side (their configure steps run one check at a time).
  local chain pids=()
  for chain in "libsdl2" "libogg libvorbis" "bullet" "recastnavigation" "sqlite3" "fmtlib spdlog"; do
    (for package in $chain; do build_one "$package"; done) &
    pids+=($!)
  done
  local pid failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ $failed -eq 0 ] || exit 1
  build_one libsdl2-mixer
  copy_headers
  log "ready in $HG_WEB_PREFIX ($((SECONDS - started)) s)"
}

main "$@"
