#!/usr/bin/env bash
# The web build's check: builds the libraries (once), the web version and the desktop
# release build it is compared with, then runs tools/web/browser_test.py in headless
# Chromium. Prints the browser test's checks and its closing `N passed, N failed`.
set -euo pipefail
HG_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$HG_ROOT/tools/setup.sh"
source "$HG_ROOT/tools/web/env.sh"

hg_install_packages
HG_PACKAGES=("${HG_WEB_TEST_PACKAGES[@]}")
hg_install_packages
mkdir -p "$HG_ROOT/build"
started=$SECONDS
"$HG_ROOT/tools/web/build.sh"
web_built=$SECONDS
hg_configure "$HG_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$HG_ROOT/build/release" --target hearthguard png_check -j "$(hg_jobs)"
desktop_built=$SECONDS
/usr/bin/python3 "$HG_ROOT/tools/web/browser_test.py" "$HG_ROOT/build/web" "$HG_ROOT/build/release"
echo "check (web): web build $((web_built - started)) s, desktop build $((desktop_built - web_built)) s," \
  "browser $((SECONDS - desktop_built)) s"
