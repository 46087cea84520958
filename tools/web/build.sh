#!/usr/bin/env bash
# Builds the web version into build/web: hearthguard.html with its .js, .wasm and .data.
# The libraries come from tools/web/build-libs.sh (built once, then reused).
set -euo pipefail
HG_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$HG_ROOT/tools/setup.sh"
source "$HG_ROOT/tools/web/env.sh"

"$HG_ROOT/tools/web/build-libs.sh"
dir=$HG_ROOT/build/web
mkdir -p "$dir"
emcmake cmake -S "$HG_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHG_WEB_PREFIX="$HG_WEB_PREFIX" \
  -DHG_BUILD_TESTS=OFF -DHG_BUILD_BENCH=OFF > "$dir.configure.log" 2>&1 || {
  cat "$dir.configure.log" >&2
  echo "configure failed (log: $dir.configure.log)" >&2
  exit 1
}
cmake --build "$dir" --target hearthguard -j "$(hg_jobs)"
