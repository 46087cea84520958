# Shared by ./play and ./check: installs missing Debian packages and configures a build.
# Sourced, not run.

HG_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev librecast-dev libglm-dev
  nlohmann-json3-dev libsqlite3-dev libstb-dev libtinygltf-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri
  python3 fluidsynth fluid-soundfont-gm vorbis-tools
  clang-14 libclang-rt-14-dev
)

hg_install_packages() {
  local missing=()
  local p
  for p in "${HG_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    echo "then run this command again." >&2
    exit 1
  fi
}

# hg_configure BUILD_DIR [cmake options...]
hg_configure() {
  local dir=$1; shift
  cmake -S "$HG_ROOT" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log" >&2
    echo "configure failed (log: $dir.configure.log)" >&2
    exit 1
  }
}

hg_jobs() { nproc 2>/dev/null || echo 2; }

# hg_run_fuzzers BUILD_DIR SECONDS: runs each fuzz target for SECONDS on its seeds (read
# in place, never copied into the repository); new inputs go to BUILD_DIR/corpus, and a
# crash, a hang or a leak stops with the input in BUILD_DIR/crashes.
hg_run_fuzzers() {
  local dir=$1 seconds=$2
  local -A seeds=(
    [scene]="$HG_ROOT/content/scenes $HG_ROOT/content/templates $HG_ROOT/content/ui"
    [animator]="$HG_ROOT/content/animators"
    [scenario]="$HG_ROOT/tests/scenarios"
    [mesh]="$HG_ROOT/fuzz/seeds/mesh"
    [prefs]="$dir/seeds/prefs"
  )
  # The store's seed is the store the game itself writes in a short headless run.
  rm -rf "$dir/seeds/prefs" "$dir/seeds/prefs-data"
  mkdir -p "$dir/seeds/prefs" "$dir/crashes"
  ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
    "$dir/hearthguard" --frames 30 --data-dir "$dir/seeds/prefs-data" > "$dir/seeds/prefs-data.log" 2>&1
  cp "$dir/seeds/prefs-data/prefs.db" "$dir/seeds/prefs/"
  local target failed=0
  for target in scene animator scenario mesh prefs; do
    mkdir -p "$dir/corpus/$target"
    echo "fuzz_$target: ${seconds} s"
    # shellcheck disable=SC2086  # the seed folders are separate arguments
    if ! SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$dir/crashes/$target-" "$dir/corpus/$target" ${seeds[$target]} \
        > "$dir/fuzz_$target.log" 2>&1; then
      tail -n 60 "$dir/fuzz_$target.log" >&2
      echo "fuzz_$target failed (log: $dir/fuzz_$target.log)" >&2
      failed=1
    fi
  done
  return $failed
}
