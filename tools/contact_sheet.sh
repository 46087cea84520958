#!/bin/sh
# Pictures of every screen at every phone shape of tools/phone_shapes.txt: runs
# tests/scenarios/screens_fit.scn in a window (under a virtual X server when there is no
# display) once per shape, keeps its screenshots in OUT/<shape>/ and writes OUT/index.md,
# a table with a row per screen and a column per shape.
#   tools/contact_sheet.sh [OUT]      (default build/contact-sheet; needs build/release)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/contact-sheet}
game=$root/build/release/hearthguard
scenario=$root/tests/scenarios/screens_fit.scn
[ -x "$game" ] || { echo "contact_sheet: build first (cmake --build build/release)" >&2; exit 1; }
run_window() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; fi
}
rm -rf "$out"
mkdir -p "$out"
shapes=""
grep -v '^#' "$root/tools/phone_shapes.txt" | while read -r name size rest; do
    [ -n "$name" ] || continue
    echo "contact_sheet: $name ($size $rest)"
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy run_window "$game" --window "$size" --display "$size $rest" \
        --run "$scenario" --data-dir "$out/$name" > "$out/$name.log" 2>&1 ||
        { echo "contact_sheet: $name failed, see $out/$name.log" >&2; exit 1; }
done
names=$(grep -v '^#' "$root/tools/phone_shapes.txt" | awk 'NF { print $1 }')
{
    echo "# Every screen at every phone shape"
    echo
    printf '| screen |'; for n in $names; do printf ' %s |' "$n"; done; echo
    printf '|---|'; for n in $names; do printf '%s' '---|'; done; echo
    for shot in $(grep '^screenshot ' "$scenario" | awk '{ print $2 }'); do
        printf '| %s |' "${shot%.png}"
        for n in $names; do printf ' <img src="%s/%s" width="240"> |' "$n" "$shot"; done
        echo
    done
} > "$out/index.md"
echo "contact_sheet: $out/index.md"
