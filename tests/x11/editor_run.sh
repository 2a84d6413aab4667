#!/usr/bin/env bash
# `quelmo koch.qprog` in the real program on a virtual X display: the window opens with the
# program in the editor beside it; F5 in the editor runs it (at the speed "Sofort", chosen with
# the keyboard), and the drawing area on a screenshot then equals quelmo-render's picture of the
# same program.
# Usage: editor_run.sh path/to/quelmo path/to/quelmo-render
set -euo pipefail

app=$1
render=$2
# Wide enough for the editor beside the centred window.
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 2700x1100

cp "$(dirname "$0")/koch.qprog" "$work/koch.qprog"
QT_QPA_PLATFORM=offscreen "$render" --png "$work/want.png" "$work/koch.qprog"

start_app "$app" 1042 701 "$work/koch.qprog"

editor=
for _ in $(seq 100); do
    editor=$(xdotool search --onlyvisible --name '^koch\.qprog – Quelmo-Programm$' 2>/dev/null | head -n 1 || true)
    [ -n "$editor" ] && break
    sleep 0.1
done
[ -n "$editor" ] || { echo "the editor did not open with koch.qprog" >&2; cat "$work/app.log" >&2; exit 1; }
echo "editor $editor shown"

# Alt+T goes to the speed list, Home chooses "Sofort"; F5 runs.
xdotool windowfocus --sync "$editor"
sleep 0.3
xdotool key --window "$editor" alt+t Home
sleep 0.2
xdotool key --window "$editor" F5

expect_canvas "$work/want.png" "F5 in the editor" 100
echo "F5 in the editor drew quelmo-render's picture"
