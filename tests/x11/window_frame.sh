#!/usr/bin/env bash
# The main window under a window manager (openbox) on a virtual X display: a fixed-size window
# whose frame offers closing but neither minimising nor maximising, and whose hints ask for
# neither. Checked on the properties the manager and the program set (xprop), and on a
# screenshot that the frame is there.
# Usage: window_frame.sh path/to/quelmo
set -euo pipefail

app=$1
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 1280x1024

# The manager needs a home of its own (its configuration and session files).
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
# start_wm: starts openbox and waits until it has taken the display (its check window on the
# root); fails if it ends early or takes longer than 10 seconds.
wm_pid=
start_wm() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
trap 'kill "$wm_pid" 2>/dev/null || true; cleanup' EXIT
wm_ready=
for attempt in 1 2 3; do
    if start_wm; then
        wm_ready=yes
        break
    fi
    echo "openbox attempt $attempt failed on DISPLAY=$DISPLAY:" >&2
    cat "$work/openbox.log" >&2
    xdpyinfo >/dev/null 2>&1 && echo "(the display takes connections)" >&2 || echo "(the display takes no connection)" >&2
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    sleep 1
done
[ -n "$wm_ready" ] || { echo "openbox did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

start_app "$app" 1042 701

allowed=
for _ in $(seq 50); do
    allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
    case $allowed in *_NET_WM_ACTION_CLOSE*) break ;; esac
    sleep 0.1
done
echo "$allowed"
case $allowed in *_NET_WM_ACTION_CLOSE*) ;; *) echo "the manager offers no close" >&2; exit 1 ;; esac
case $allowed in *MAXIMIZE*) echo "the manager offers to maximise the window" >&2; exit 1 ;; esac
case $allowed in *MINIMIZE*) echo "the manager offers to minimise the window" >&2; exit 1 ;; esac
case $allowed in *_NET_WM_ACTION_RESIZE*) echo "the manager offers to resize the window" >&2; exit 1 ;; esac

# Fixed size: the smallest and the largest size are the client area's.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" | grep -q 'program specified minimum size: 1042 by 701' || { echo "$hints" >&2; exit 1; }
echo "$hints" | grep -q 'program specified maximum size: 1042 by 701' || { echo "$hints" >&2; exit 1; }

# Motif hints: functions move and close (and the resize bit Qt sets, which the fixed size
# overrides), no minimise (0x8) and no maximise (0x10); a title and a border.
motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
echo "$motif"
functions=$(echo "$motif" | sed -n 's/.*= \(0x[0-9a-f]*\), \(0x[0-9a-f]*\), \(0x[0-9a-f]*\).*/\2/p')
decorations=$(echo "$motif" | sed -n 's/.*= \(0x[0-9a-f]*\), \(0x[0-9a-f]*\), \(0x[0-9a-f]*\).*/\3/p')
[ -n "$functions" ] || { echo "no Motif functions" >&2; exit 1; }
(( (functions & 0x1) == 0 && (functions & 0x8) == 0 && (functions & 0x10) == 0 && (functions & 0x20) != 0 )) ||
    { echo "Motif functions $functions allow minimise or maximise, or not close" >&2; exit 1; }
(( (decorations & 0x1) == 0 && (decorations & 0x20) == 0 && (decorations & 0x40) == 0 && (decorations & 0x8) != 0 )) ||
    { echo "Motif decorations $decorations ask for minimise or maximise buttons, or no title" >&2; exit 1; }

# The frame: the manager's title bar above the client area.
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
echo "$extents"
top=$(echo "$extents" | sed -n 's/.*= [0-9]*, [0-9]*, \([0-9]*\), [0-9]*.*/\1/p')
[ "${top:-0}" -gt 0 ] || { echo "no title bar" >&2; exit 1; }
import -window root "$work/frame.png"
echo "openbox frames the window with a title bar, offers closing, neither minimising, maximising nor resizing"
