#!/usr/bin/env bash
# The keys a new user tries, in the real program on a virtual X display: 120 typed into the
# Move field and Enter draws the line; Ctrl+Z in that field gives back the empty drawing area
# (the field's typing was applied, so the key undoes the action) and leaves the field as typed;
# after Start, Ctrl+C puts exactly the drawing area's pixels on the clipboard (as PNG).
# Usage: keys_undo_copy.sh path/to/quelmo path/to/quelmo-render
set -euo pipefail

app=$1
render=$2
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 1280x1024

printf 'Move 120\n' >"$work/move.quelmo"
printf 'Move 120\nRückgängig\nBeispiel Koch-Kurve 3 300 45\n' >"$work/koch.quelmo"
printf '# nichts\n' >"$work/empty.quelmo"
for picture in move koch empty; do
    QT_QPA_PLATFORM=offscreen "$render" --png "$work/$picture.png" "$work/$picture.quelmo"
done

start_app "$app" 1042 701

expect_canvas "$work/empty.png" "at start"
# EditMove: at (80, 25), 49 x 22, in GroupBoxInteraktionen at (8, 312).
xdotool mousemove $((X + 8 + 80 + 24)) $((Y + 312 + 25 + 11)) click 1
xdotool key ctrl+a
xdotool type 120
xdotool key Return
expect_canvas "$work/move.png" "Enter in the Move field"
xdotool key ctrl+z
expect_canvas "$work/empty.png" "Ctrl+Z in the Move field"

# ButtonStart: at (174, 20), 43 x 22, in GroupBoxBeispiele at (8, 208).
xdotool mousemove $((X + 8 + 174 + 21)) $((Y + 208 + 20 + 11)) click 1
expect_canvas "$work/koch.png" "Start"
xdotool key ctrl+c
copied=
for _ in $(seq 50); do
    if xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx 'image/png' &&
        xclip -selection clipboard -t image/png -o >"$work/clip.png" 2>/dev/null && [ -s "$work/clip.png" ]; then
        copied=1
        break
    fi
    sleep 0.2
done
[ -n "$copied" ] || { echo "Ctrl+C put no PNG on the clipboard" >&2; exit 1; }
[ "$(identify -format '%wx%h' "$work/clip.png")" = 801x701 ] ||
    { echo "the clipboard's picture is $(identify -format '%wx%h' "$work/clip.png"), not 801x701" >&2; exit 1; }
canvas_shot
differing=$(compare -metric AE "$work/canvas.png" "$work/clip.png" null: 2>&1 || true)
[ "$differing" = 0 ] || { echo "the clipboard differs from the drawing area in $differing pixels" >&2; exit 1; }
echo "Ctrl+C: the clipboard holds exactly the drawing area's pixels"
