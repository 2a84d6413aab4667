#!/usr/bin/env bash
# The main window under a window manager (openbox) on a virtual X display: an ordinary window
# (type NORMAL, so the program's other windows can rise above it) of fixed size, whose hints ask
# for a frame that offers closing but neither minimising nor maximising. The manager offers
# neither maximising nor resizing; openbox offers minimising on every normal window, which is
# accepted. Checked on the properties the manager and the program set (xprop), and on a
# screenshot that the frame is there.
# Usage: window_frame.sh path/to/quelmo
set -euo pipefail

app=$1
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 1280x1024

start_wm || exit 1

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
case $allowed in *_NET_WM_ACTION_RESIZE*) echo "the manager offers to resize the window" >&2; exit 1 ;; esac

# An ordinary window: no toolbar, dock or utility type that a manager keeps above the others.
type=$(xprop -id "$window" _NET_WM_WINDOW_TYPE)
echo "$type"
[ "$type" = "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" ] || { echo "the window is not of type NORMAL alone" >&2; exit 1; }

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
echo "openbox frames the normal window with a title bar, offers closing, neither maximising nor resizing"
