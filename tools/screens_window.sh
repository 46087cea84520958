#!/bin/sh
# Plays tests/scenarios/screens_fit.scn in a window at one phone shape of
# tools/phone_shapes.txt (under a virtual X server when there is no display), leaving
# its screenshots and log in OUT. Used by tools/contact_sheet.sh and by the
# render.screens.* tests.
#   tools/screens_window.sh GAME SHAPE OUT
set -eu
[ $# -eq 3 ] || { echo "usage: screens_window.sh GAME SHAPE OUT" >&2; exit 2; }
game=$1 shape=$2 out=$3
root=$(cd "$(dirname "$0")/.." && pwd)
line=$(grep -v '^#' "$root/tools/phone_shapes.txt" | awk -v n="$shape" '$1 == n')
[ -n "$line" ] || { echo "screens_window: no shape \"$shape\" in tools/phone_shapes.txt" >&2; exit 2; }
size=$(echo "$line" | awk '{ print $2 }')
rest=$(echo "$line" | awk '{ for (i = 3; i <= NF; i++) printf "%s%s", $i, (i < NF ? " " : "") }')
mkdir -p "$out"
set -- "$game" --window "$size" --display "$size $rest" --run "$root/tests/scenarios/screens_fit.scn" --data-dir "$out"
if [ -z "${DISPLAY:-}" ]; then set -- xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; fi
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$@" > "$out/run.log" 2>&1 ||
    { echo "screens_window: $shape failed, see $out/run.log" >&2; exit 1; }
