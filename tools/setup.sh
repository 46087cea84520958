# Shared by ./play and ./check: installs missing Debian packages and configures a build.
# Sourced, not run.

HG_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev librecast-dev libglm-dev
  nlohmann-json3-dev libsqlite3-dev libstb-dev libtinygltf-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri
  python3 fluidsynth fluid-soundfont-gm vorbis-tools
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
