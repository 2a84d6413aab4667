#!/usr/bin/env bash
# `quelmo koch.qprog` as a pupil meets it: a 1920 x 1080 screen under openbox. The program opens
# in the editor beside the main window with no part of the drawing area covered (geometries
# from xwininfo and the frame extents, and the drawing area on a screenshot still blank); the
# main window is an ordinary window (type NORMAL), so the editor rises above it when clicked, by
# Alt+Tab and by Ctrl+E in the main window (stacking order from _NET_CLIENT_LIST_STACKING). A
# place the user moves the editor to comes back, with the main window's, at the next start.
# Usage: editor_beside.sh path/to/quelmo path/to/quelmo-render
set -euo pipefail

app=$1
render=$2
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 1920x1080
screen_width=1920
screen_height=1080

start_wm || exit 1

cp "$(dirname "$0")/koch.qprog" "$work/koch.qprog"
# find_editor TRIES: the editor's window id in $editor, waiting up to TRIES times 0.1 s; empty
# when it did not show.
find_editor() {
    editor=
    for _ in $(seq "$1"); do
        editor=$(xdotool search --onlyvisible --name '^koch\.qprog – Quelmo-Programm$' 2>/dev/null | head -n 1 || true)
        [ -n "$editor" ] && return 0
        sleep 0.1
    done
}

start_app "$app" 1042 701 "$work/koch.qprog"
main=$window

find_editor 100
[ -n "$editor" ] || { echo "the editor did not open with koch.qprog" >&2; cat "$work/app.log" >&2; exit 1; }

# client_area WINDOW: "x y width height" of the client area on the screen. (xdotool's geometry
# adds the frame's offset to the position once more, so xwininfo's absolute corner is taken.)
client_area() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                              /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}
# frame_area WINDOW: the same for the frame round it (_NET_FRAME_EXTENTS: left, right, top, bottom).
frame_area() {
    local x y w h l r t b
    read -r x y w h < <(client_area "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p')
    echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}
# overlap A B: whether two rectangles "x y width height" share a pixel.
overlap() {
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<<"$1"
    read -r bx by bw bh <<<"$2"
    (( ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah ))
}
# stacking_order: the two windows from bottom to top, as "main editor" or "editor main".
stacking_order() {
    local list main_hex editor_hex
    list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    main_hex=$(printf '0x%x' "$main")
    editor_hex=$(printf '0x%x' "$editor")
    for id in $list; do
        [ "$((id))" = "$((main_hex))" ] && printf 'main '
        [ "$((id))" = "$((editor_hex))" ] && printf 'editor '
    done
    echo
}
# expect_on_top WINDOW_NAME WHAT: waits until the named window ("main" or "editor") is above the
# other; fails otherwise.
expect_on_top() {
    local want=$1 what=$2 order=
    for _ in $(seq 50); do
        order=$(stacking_order)
        case $order in *"$want ") echo "$what: $want on top"; return 0 ;; esac
        sleep 0.1
    done
    echo "$what: the stacking order is '$order', $want is not on top" >&2
    exit 1
}

# The windows settle where the editor's placement put them: both frames on the screen, side by
# side, and the drawing area (801 x 701 from x = 241 of the main window's client area) whole.
settled=
for _ in $(seq 50); do
    read -r mx my mw mh < <(client_area "$main")
    main_frame=$(frame_area "$main")
    editor_frame=$(frame_area "$editor")
    drawing="$((mx + 241)) $my 801 701"
    read -r ex ey ew eh <<<"$editor_frame"
    read -r fx fy fw fh <<<"$main_frame"
    if ! overlap "$editor_frame" "$main_frame" &&
       (( ex >= 0 && ey >= 0 && ex + ew <= screen_width && ey + eh <= screen_height )) &&
       (( fx >= 0 && fy >= 0 && fx + fw <= screen_width && fy + fh <= screen_height )); then
        settled=yes
        break
    fi
    sleep 0.1
done
echo "main window frame: $main_frame, drawing area: $drawing; editor frame: $editor_frame"
[ -n "$settled" ] || { echo "the editor and the main window are not side by side on the screen" >&2; exit 1; }
overlap "$editor_frame" "$drawing" && { echo "the editor covers the drawing area" >&2; exit 1; }
(( ew >= 800 )) || { echo "the editor is narrower than it asks to be" >&2; exit 1; }

# On the screen, too: the drawing area shows the blank drawing, nothing of the editor.
convert -size 801x701 xc:white "$work/blank.png"
X=$mx Y=$my
expect_canvas "$work/blank.png" "the drawing area beside the editor"

type=$(xprop -id "$main" _NET_WM_WINDOW_TYPE)
echo "$type"
[ "$type" = "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" ] || { echo "the main window is not of type NORMAL" >&2; exit 1; }

# The main window to the front (as a click on its title bar brings it), then a click into the
# editor's text raises the editor.
xdotool windowactivate --sync "$main"
expect_on_top main "the main window activated"
xdotool mousemove $((ex + ew / 3)) $((ey + eh / 2)) click 1
expect_on_top editor "a click into the editor"

# Alt+Tab from the main window goes to the editor.
xdotool windowactivate --sync "$main"
expect_on_top main "the main window activated again"
xdotool key alt+Tab
expect_on_top editor "Alt+Tab"

# Ctrl+E in the main window brings the editor up and gives it the keyboard.
xdotool windowactivate --sync "$main"
expect_on_top main "the main window activated once more"
xdotool key ctrl+e
expect_on_top editor "Ctrl+E in the main window"
active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
[ "$((active))" = "$editor" ] || { echo "Ctrl+E raised the editor but left the keyboard elsewhere ($active)" >&2; exit 1; }

# Closed (Alt+F4 in the editor) and opened again with Ctrl+E: it comes back where it was; the
# manager confirming the place the program gave it was no move of the user's, so nothing is
# remembered.
placed_editor=$(client_area "$editor")
xdotool key alt+F4
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^koch\.qprog – Quelmo-Programm$' >/dev/null 2>&1 || break
    sleep 0.1
done
! grep -q 'Platz=' "$XDG_CONFIG_HOME/Quelmo/quelmo.conf" 2>/dev/null ||
    { echo "a place was remembered that the user did not give" >&2; exit 1; }
xdotool windowactivate --sync "$main"
xdotool key ctrl+e
# (Closing gave up the editor's X window; it has a new one now.)
find_editor 50
[ -n "$editor" ] || { echo "Ctrl+E did not open the editor again" >&2; exit 1; }
expect_on_top editor "Ctrl+E after closing the editor"
for _ in $(seq 50); do
    [ "$(client_area "$editor")" = "$placed_editor" ] && break
    sleep 0.1
done
[ "$(client_area "$editor")" = "$placed_editor" ] || { echo "the editor came back elsewhere: $(client_area "$editor")" >&2; exit 1; }

# Moved by the user (here 40 pixels down), the editor's place outlives the program: after the
# window is closed (Alt+F4: nothing to save, nothing asked), the next start puts both windows
# back as they were, the drawing area still whole.
read -r cx cy _ _ < <(client_area "$editor")
xdotool windowmove "$editor" "$cx" $((cy + 40))
for _ in $(seq 50); do
    read -r _ ny _ _ < <(client_area "$editor")
    [ "$ny" = $((cy + 40)) ] && break
    sleep 0.1
done
moved_editor=$(client_area "$editor")
main_before=$(client_area "$main")
xdotool windowactivate --sync "$main"
xdotool key alt+F4
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && { echo "the program did not end on Alt+F4" >&2; cat "$work/app.log" >&2; exit 1; }
grep -q 'Platz=' "$XDG_CONFIG_HOME/Quelmo/quelmo.conf" ||
    { echo "the editor's place was not remembered" >&2; cat "$XDG_CONFIG_HOME/Quelmo/quelmo.conf" >&2 || true; exit 1; }

start_app "$app" 1042 701 "$work/koch.qprog"
main=$window
find_editor 100
[ -n "$editor" ] || { echo "the editor did not open again" >&2; cat "$work/app.log" >&2; exit 1; }
for _ in $(seq 50); do
    [ "$(client_area "$editor")" = "$moved_editor" ] && [ "$(client_area "$main")" = "$main_before" ] && break
    sleep 0.1
done
echo "after a new start: main window $(client_area "$main"), editor $(client_area "$editor")"
[ "$(client_area "$editor")" = "$moved_editor" ] || { echo "the editor is not where it was moved ($moved_editor)" >&2; exit 1; }
[ "$(client_area "$main")" = "$main_before" ] || { echo "the main window is not beside it as before ($main_before)" >&2; exit 1; }
read -r mx my _ _ < <(client_area "$main")
overlap "$(frame_area "$editor")" "$((mx + 241)) $my 801 701" && { echo "the editor covers the drawing area" >&2; exit 1; }

# The run a pupil starts: F5 in the editor at the default speed ("Schnell", a clean start),
# watched as it draws; within 15 seconds the drawing area equals quelmo-render's picture.
QT_QPA_PLATFORM=offscreen "$render" --png "$work/want.png" "$work/koch.qprog"
read -r X Y _ _ < <(client_area "$main")
xdotool windowactivate --sync "$editor"
sleep 0.3
xdotool key --window "$editor" F5
expect_canvas "$work/want.png" "F5 at the default speed" 75

echo "the editor opens beside the drawing area and rises above the main window"
