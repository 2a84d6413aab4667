#!/usr/bin/env bash
# The main window on a netbook's screen (1024 x 600) under openbox: the whole window, frame and
# title bar included, is on the screen, its title says by how much the drawing area is reduced,
# and a click in the reduced drawing area moves the turtle to the canvas pixel under it: a Move
# from there shows on the screenshot where the canvas has it.
# Usage: small_screen.sh path/to/quelmo
set -euo pipefail

app=$1
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 1024x600

start_wm || exit 1

QT_QPA_PLATFORM=xcb "$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --name '^Quelmo – verkleinert auf [0-9]+ %$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window whose title says it is reduced" >&2; xdotool search --name '^Quelmo' getwindowname %@ >&2 || true; cat "$work/app.log" >&2; exit 1; }
title=$(xdotool getwindowname "$window")
percent=$(echo "$title" | sed -n 's/.* auf \([0-9]*\) %$/\1/p')
echo "title: $title"

# Wait until the manager has framed the window and the program has fitted it to that frame.
left= right= top= bottom=
for _ in $(seq 50); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null || true)
    read -r left right top bottom < <(echo "$extents" | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p') || true
    [ -n "${top:-}" ] && [ "$top" -gt 0 ] && break
    sleep 0.1
done
[ -n "${top:-}" ] || { echo "the manager gave the window no frame" >&2; exit 1; }
# The program fits the window again once it knows the frame: the title settles.
for _ in $(seq 20); do
    sleep 0.25
    [ "$(xdotool getwindowname "$window")" = "$title" ] && break
    title=$(xdotool getwindowname "$window")
done
# The client area as the X server has it (xdotool adds the frame's extents once more to the
# position of a window the manager has framed).
info=$(xwininfo -id "$window")
X=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p')
Y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p')
WIDTH=$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')
HEIGHT=$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')
title=$(xdotool getwindowname "$window")
percent=$(echo "$title" | sed -n 's/.* auf \([0-9]*\) %$/\1/p')
echo "client area $WIDTH x $HEIGHT at $X,$Y; frame $left $right $top $bottom; $percent %"
(( X - left >= 0 && Y - top >= 0 && X + WIDTH + right <= 1024 && Y + HEIGHT + bottom <= 600 )) ||
    { echo "the window is not wholly on the 1024 x 600 screen" >&2; exit 1; }
(( percent >= 70 && percent < 100 )) || { echo "unexpected reduction $percent %" >&2; exit 1; }

# The drawing area: the right part of the client area, 801 x 701 reduced and rounded up.
drawing_width=$(( (801 * percent + 99) / 100 ))
area_left=$(( X + WIDTH - drawing_width ))
# The screen point of canvas point (x, y) in the reduced area.
screen_x() { echo "$area_left + ($1 * $percent / 100)" | bc | cut -d. -f1; }
screen_y() { echo "$Y + ($1 * $percent / 100)" | bc | cut -d. -f1; }
# A click at canvas pixel (200, 100) sets the start point there; Move then draws 70 pixels to
# the right of it (the Move button: panel 8 + 6, 312 + 24, not scrolled at the start).
xdotool mousemove "$(screen_x 200.5)" "$(screen_y 100.5)" click 1
sleep 0.3
xdotool mousemove $((X + 8 + 6 + 33)) $((Y + 312 + 24 + 12)) click 1
colour_at() { convert "$work/small.png" -format '%[fx:int(255*p{'"$(screen_x "$1")"','"$(screen_y "$2")"'}.intensity)]' info:; }
for _ in $(seq 25); do
    sleep 0.2
    import -window root "$work/small.png"
    [ "$(colour_at 235.5 100.5)" -lt 255 ] && break
done
# The line shows where the canvas has it, and nothing a few pixels off it.
for point in "210.5 100.5" "235.5 100.5" "260.5 100.5"; do
    colour=$(colour_at $point)
    [ "$colour" -lt 200 ] || { echo "no line at canvas point $point (intensity $colour)" >&2; exit 1; }
done
for point in "235.5 95.5" "235.5 105.5" "195.5 100.5" "275.5 100.5"; do
    colour=$(colour_at $point)
    [ "$colour" = 255 ] || { echo "canvas point $point has intensity $colour, not white" >&2; exit 1; }
done
echo "the window fits the small screen at $percent %, and a click reaches its canvas pixel"
