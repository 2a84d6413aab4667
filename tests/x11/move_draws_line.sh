#!/usr/bin/env bash
# Starts the workbench on a virtual X display, clicks "Move" as a user would and checks on a
# screenshot that the 70-pixel line from the centre of the drawing area is there.
# Usage: move_draws_line.sh path/to/quelmo
set -euo pipefail

app=$1
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 1280x1024

start_app "$app" 1042 701

pixel() {  # pixel X Y of the current screenshot as "r,g,b"
    convert "$work/shot.png" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' \
        -crop "1x1+$1+$2" +repage info:
}

# The canvas of the drawing area begins at x = 241 of the client area; the centre is canvas
# (400, 350). Wait until the window is painted: the panel (cream) shows left of the canvas.
for _ in $(seq 50); do
    import -window root "$work/shot.png"
    [ "$(pixel $((X + 200)) $((Y + 195)))" = "255,251,240" ] && break
    sleep 0.2
done
[ "$(pixel $((X + 200)) $((Y + 195)))" = "255,251,240" ] || { echo "the panel was never painted" >&2; exit 1; }
[ "$(pixel $((X + 241 + 435)) $((Y + 350)))" = "255,255,255" ] || { echo "canvas not white before Move" >&2; exit 1; }

# ButtonMove: at (6, 24), 67 x 25, in GroupBoxInteraktionen at (8, 312) in Panel1 at (0, 0).
xdotool mousemove "$((X + 8 + 6 + 33))" "$((Y + 312 + 24 + 12))" click 1

line_y=$((Y + 350))
ok=
for _ in $(seq 50); do
    import -window root "$work/shot.png"
    if [ "$(pixel $((X + 241 + 400)) "$line_y")" = "0,0,0" ] \
        && [ "$(pixel $((X + 241 + 435)) "$line_y")" = "0,0,0" ] \
        && [ "$(pixel $((X + 241 + 469)) "$line_y")" = "0,0,0" ]; then
        ok=1
        break
    fi
    sleep 0.2
done
[ -n "$ok" ] || { echo "no black line after Move" >&2; exit 1; }
for probe in "$((X + 241 + 470)) $line_y" "$((X + 241 + 399)) $line_y" "$((X + 241 + 435)) $((line_y - 1))"; do
    # shellcheck disable=SC2086
    [ "$(pixel $probe)" = "255,255,255" ] || { echo "pixel $probe is not white" >&2; exit 1; }
done
echo "Move drew the line from canvas (400, 350) to (469, 350)"
