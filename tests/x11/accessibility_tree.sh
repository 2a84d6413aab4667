#!/usr/bin/env bash
# The windows as assistive technology sees them: quelmo with a program (so the editor opens
# beside the main window) on a virtual X display with a session bus and the accessibility bus
# (AT-SPI) of its own. Both windows are frames, the panel a panel; every control that shows has
# a German name, no list is named by its entry; Tab visits the panel in its order; Shift+F10 on a
# panel button opens the panel's menu; after F5 in
# the editor the end of the run ("fertig: …") can be read.
# Usage: accessibility_tree.sh path/to/quelmo
set -euo pipefail

app=$1
here=$(dirname "$0")
# shellcheck source=xvfb.sh
# Wide enough for the editor beside the main window.
. "$here/xvfb.sh" 2700x1100

printf 'wiederhole 4\n  Move 100\n  Turn 90\nende\n' >"$work/quadrat.qprog"

# A session bus for this test alone (CI runs as root without one), and on it the launcher of
# the accessibility bus; both end with the test. (xvfb.sh gave the test its home and runtime
# folder.)
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >"$work/dbus.log" 2>&1 &
bus_pid=$!
launcher_pid=
trap 'kill "$launcher_pid" "$bus_pid" 2>/dev/null || true; cleanup' EXIT
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
for _ in $(seq 100); do
    [ -S "$work/bus" ] && break
    sleep 0.1
done
[ -S "$work/bus" ] || { echo "the session bus did not start" >&2; cat "$work/dbus.log" >&2; exit 1; }
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
launcher_pid=$!

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
start_app "$app" 1042 701 "$work/quadrat.qprog"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" || true

timeout 120 /usr/bin/python3 "$here/accessibility_tree.py" "$window"
