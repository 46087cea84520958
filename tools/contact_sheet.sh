#!/bin/sh
# Pictures of every screen at every phone shape of tools/phone_shapes.txt: plays
# tests/scenarios/screens_fit.scn in a window once per shape (tools/screens_window.sh,
# the runner the render.screens.* tests use), keeps its screenshots in OUT/<shape>/ and
# writes OUT/index.md, a table with a row per screen and a column per shape.
#   tools/contact_sheet.sh [OUT]      (default build/contact-sheet; needs build/release)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/contact-sheet}
game=$root/build/release/hearthguard
scenario=$root/tests/scenarios/screens_fit.scn
[ -x "$game" ] || { echo "contact_sheet: build first (cmake --build build/release)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
names=$(grep -v '^#' "$root/tools/phone_shapes.txt" | awk 'NF { print $1 }')
for name in $names; do
    echo "contact_sheet: $name"
    "$root/tools/screens_window.sh" "$game" "$name" "$out/$name"
done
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
