# Sourced by the real-window tests: a scratch folder $work that is also the programs' home, a
# virtual X display of the size given as $1 (e.g. 1280x1024) exported as DISPLAY, start_wm to
# start a window manager (openbox), start_app to start the program, and a clean-up on exit that
# ends the program, the manager and the display.
work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# What the program remembers (recent files, the last folder, window places) and what the window
# manager keeps goes into the scratch folder: a test neither reads the user's settings nor
# writes into them, and starts as on a fresh account.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# start_display SIZE: starts Xvfb, which picks a free display itself and writes its number to a
# file, and waits until a client can connect to it. Fails (status 1) if the server ends early or
# takes no connection within 20 seconds.
start_display() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=:$(head -n 1 "$work/display")
    for _ in $(seq 200); do
        xdpyinfo >/dev/null 2>&1 && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# A display that does not come up (a machine busy with a parallel build, a display number taken
# at the same moment by another server) gets a second and a third try on a new server.
display_ready=
for attempt in 1 2 3; do
    if start_display "$1"; then
        display_ready=yes
        break
    fi
    echo "Xvfb attempt $attempt failed (DISPLAY=${DISPLAY:-unset}):" >&2
    cat "$work/xvfb.log" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
[ -n "$display_ready" ] || { echo "Xvfb did not start" >&2; exit 1; }

# start_wm: starts openbox on the display and waits until it has taken it (its check window on
# the root). A manager that ends early or takes longer than 10 seconds (a machine busy with a
# parallel build) gets a second and a third try; fails (status 1) after the third.
start_wm() {
    local attempt
    for attempt in 1 2 3; do
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.1
        done
        echo "openbox attempt $attempt failed on DISPLAY=$DISPLAY:" >&2
        cat "$work/openbox.log" >&2
        xdpyinfo >/dev/null 2>&1 && echo "(the display takes connections)" >&2 || echo "(the display takes no connection)" >&2
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        wm_pid=
        sleep 1
    done
    echo "openbox did not start" >&2
    cat "$work/xvfb.log" >&2
    return 1
}

# start_app PROGRAM WIDTH HEIGHT [ARGUMENT...]: starts the program with the arguments (its pid in
# $app_pid, any environment set by the caller), waits for its window (whose title starts with
# "Quelmo") and sets X, Y, WIDTH and HEIGHT to its client area; fails unless the client area has
# the size given.
start_app() {
    local program=$1 width=$2 height=$3
    shift 3
    QT_QPA_PLATFORM=xcb "$program" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    # The title starts with "Quelmo" (a playing script adds to it), and so does a message box
    # the program may show early: the window is the one with the client area's size.
    timeout 30 xdotool search --sync --name '^Quelmo' >/dev/null || true
    window= X= Y= WIDTH= HEIGHT=
    for _ in $(seq 50); do
        for candidate in $(xdotool search --name '^Quelmo' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$candidate")"
            if [ "${WIDTH:-0}" = "$width" ] && [ "${HEIGHT:-0}" = "$height" ]; then
                window=$candidate
                break 2
            fi
        done
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window with a client area of $width x $height appeared" >&2; cat "$work/app.log" >&2; exit 1; }
    echo "window $window at $X,$Y, client area ${WIDTH} x ${HEIGHT}"
}

# canvas_shot: a screenshot of the display, cut to the drawing area (801 x 701 from x = 241 of
# the client area at X, Y), in $work/canvas.png.
canvas_shot() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "801x701+$((X + 241))+$Y" +repage "$work/canvas.png"
}

# expect_canvas PICTURE WHAT [TRIES]: waits (TRIES times 0.2 s, default 50) until the drawing area
# equals the picture; otherwise fails the test with the number of differing pixels.
expect_canvas() {
    local want=$1 what=$2 tries=${3:-50} differing=
    for _ in $(seq "$tries"); do
        canvas_shot
        differing=$(compare -metric AE "$want" "$work/canvas.png" null: 2>&1 || true)
        [ "$differing" = 0 ] && { echo "$what: as expected"; return 0; }
        sleep 0.2
    done
    echo "$what: the drawing area differs in $differing pixels" >&2
    exit 1
}
