#!/usr/bin/env bash
# Undo and redo in the real program on a virtual X display: Start draws the Koch curve,
# Ctrl+Z gives back the empty drawing area, Ctrl+Y the curve, "gesamte Grafik löschen" wipes
# it and Ctrl+Z brings it back. Each state is checked on a screenshot against quelmo-render's
# picture of the same state.
# Usage: undo_redo.sh path/to/quelmo path/to/quelmo-render
set -euo pipefail

app=$1
render=$2
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 1280x1024

printf 'Beispiel Koch-Kurve 3 300 45\n' >"$work/koch.quelmo"
printf '# nichts\n' >"$work/empty.quelmo"
QT_QPA_PLATFORM=offscreen "$render" --png "$work/koch.png" "$work/koch.quelmo"
QT_QPA_PLATFORM=offscreen "$render" --png "$work/empty.png" "$work/empty.quelmo"

start_app "$app" 1042 701

expect_canvas "$work/empty.png" "at start"
# ButtonStart: at (174, 20), 43 x 22, in GroupBoxBeispiele at (8, 208).
xdotool mousemove $((X + 8 + 174 + 21)) $((Y + 208 + 20 + 11)) click 1
expect_canvas "$work/koch.png" "Start"
xdotool key ctrl+z
expect_canvas "$work/empty.png" "Ctrl+Z"
xdotool key ctrl+y
expect_canvas "$work/koch.png" "Ctrl+Y"
# ButtonClear: at (54, 8), 179 x 25, in Panel1.
xdotool mousemove $((X + 54 + 89)) $((Y + 8 + 12)) click 1
expect_canvas "$work/empty.png" "gesamte Grafik löschen"
xdotool key ctrl+z
expect_canvas "$work/koch.png" "Ctrl+Z after the wipe"
