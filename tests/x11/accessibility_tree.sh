#!/usr/bin/env bash
# The window as assistive technology sees it: quelmo on a virtual X display with a session bus
# and the accessibility bus (AT-SPI) of its own. Walks the accessibility tree and the focus as
# Tab moves it: every control that takes focus has a German name, Tab visits them in the panel's
# order, the drawing area has a name and a description.
# Usage: accessibility_tree.sh path/to/quelmo
set -euo pipefail

app=$1
here=$(dirname "$0")
# shellcheck source=xvfb.sh
. "$here/xvfb.sh" 1280x1024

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
start_app "$app" 1042 701
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" || true

timeout 120 /usr/bin/python3 "$here/accessibility_tree.py" "$window"
