# The web build's surroundings, shared by tools/web/build-libs.sh, ./play --web and the
# browser test. Sourced, not run.
#
# Debian's emscripten keeps its cache read-only (FROZEN_CACHE), so the build brings its own
# configuration and cache. Everything built for the web lives outside the clone, under
# HG_WEB_HOME, so a second build (and a fresh clone) reuses it.

HG_WEB_HOME=${HG_WEB_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/hearthguard-web}
HG_WEB_PREFIX=$HG_WEB_HOME/prefix   # headers and static libraries built for wasm32
HG_WEB_SOURCES=$HG_WEB_HOME/src     # Debian source packages, as apt-get source unpacks them
export EM_CONFIG=$HG_WEB_HOME/emscripten.config
export EM_CACHE=$HG_WEB_HOME/emcache
# emscripten's JavaScript tools load Debian's node modules (acorn, terser) from here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The flags every wasm object is compiled with: the game's C++ code throws, and objects
# that meet in one link agree on how exceptions unwind.
HG_WEB_CFLAGS="-O2 -fwasm-exceptions"

# How configure checks run a test program: emscripten's default asks this node for a flag it
# no longer has, and its output must not load the wasm file through fetch.
HG_WEB_NODE="/usr/bin/node;--no-experimental-fetch"

# What building for the web needs (tcl makes SQLite's one-file library), and what the
# browser test needs besides.
HG_WEB_BUILD_PACKAGES=(emscripten dpkg-dev tcl)
HG_WEB_TEST_PACKAGES=(chromium chromium-driver python3-selenium)

hg_web_config() {
  mkdir -p "$HG_WEB_HOME" "$EM_CACHE"
  cat > "$EM_CONFIG.new" <<EOF
import os
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = ['/usr/bin/node', '--no-experimental-fetch']
CACHE = '$EM_CACHE'
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
EOF
  if cmp -s "$EM_CONFIG.new" "$EM_CONFIG"; then rm "$EM_CONFIG.new"; else mv "$EM_CONFIG.new" "$EM_CONFIG"; fi
}
