#!/usr/bin/env bash
# `quelmo FILE` in the real program on a virtual X display: the window opens and plays the
# script (figures, circles, text, mouse clicks on the drawing area, a failing line); the
# drawing area on a screenshot then equals quelmo-render's picture of the same script, and the
# failing line is reported in one message box at the end.
# Usage: play_file.sh path/to/quelmo path/to/quelmo-render
set -euo pipefail

app=$1
render=$2
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 1280x1024

cat >"$work/figuren.quelmo" <<'SCRIPT'
# Figuren, Kreise und Mausklicks
Beispiel Koch-Kurve 3 300 45
Maus 150 600
Beispiel Hilbert-Kurve 3 20 90
Kreis 40 gefüllt
Maus 650 120
Kreis 60
Move abc
Text Hallo Welt
Maus 400 650
Beispiel Drachen-Kurve 7 150 45
Turn 90
Move 100
SCRIPT
QT_QPA_PLATFORM=offscreen "$render" --png "$work/want.png" "$work/figuren.quelmo" 2>/dev/null || [ $? = 1 ]

start_app "$app" 1042 701 "$work/figuren.quelmo"

# The one failing line is reported in a message box of its own once the script has ended; it
# is closed with Enter.
box=
for _ in $(seq 150); do
    box=$(xdotool search --onlyvisible --name '^Quelmo$' 2>/dev/null | grep -v "^$window\$" | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.2
done
[ -n "$box" ] || { echo "no message box about the failing line" >&2; exit 1; }
echo "message box $box shown"
xdotool windowfocus --sync "$box" key Return

expect_canvas "$work/want.png" "the played script"
echo "the played script drew quelmo-render's picture"
