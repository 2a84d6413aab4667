#!/usr/bin/env bash
# Starts the workbench on a virtual X display at device pixel ratios 2 and 1.5 (QT_SCALE_FACTOR),
# clicks "Start" for the default Koch curve and checks on a screenshot that the window has the
# scaled size and that the drawing area shows the curve pixel for pixel as quelmo-render draws
# it at ratio 1, only around the scaled canvas's centre: one device pixel wide, crisp.
# Usage: scaled_window.sh path/to/quelmo path/to/quelmo-render
set -euo pipefail

app=$1
render=$2
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh" 2600x1700

# The reference: the default Koch curve at ratio 1, 801 x 701 around (400, 350).
printf 'Beispiel Koch-Kurve 3 300 45\n' >"$work/koch.quelmo"
QT_QPA_PLATFORM=offscreen "$render" --png "$work/reference.png" "$work/koch.quelmo"

round() { printf '%.0f' "$(echo "$1" | bc -l)"; }  # halves away from zero, as the program rounds

for scale in 2 1.5; do
    want_width=$(round "1042 * $scale + 0.0001")
    want_height=$(round "701 * $scale + 0.0001")
    QT_SCALE_FACTOR=$scale start_app "$app" "$want_width" "$want_height"

    # ButtonStart: at (174, 20), 43 x 22, in GroupBoxBeispiele at (8, 208).
    xdotool mousemove "$(round "$X + (8 + 174 + 21) * $scale")" "$(round "$Y + (208 + 20 + 11) * $scale")" click 1

    # The canvas: round(801 s) x round(701 s) from device x = round(241 s); the turtle's origin
    # at its centre, where the reference has (400, 350).
    canvas_left=$(round "241 * $scale + 0.0001")
    origin_x=$(( $(round "801 * $scale + 0.0001") / 2 ))
    origin_y=$(( $(round "701 * $scale + 0.0001") / 2 ))
    crop="801x701+$((X + canvas_left + origin_x - 400))+$((Y + origin_y - 350))"
    differing=
    for _ in $(seq 50); do
        import -window root "$work/shot.png"
        convert "$work/shot.png" -crop "$crop" +repage "$work/canvas.png"
        differing=$(compare -metric AE "$work/reference.png" "$work/canvas.png" null: 2>&1 || true)
        [ "$differing" = 0 ] && break
        sleep 0.2
    done
    [ "$differing" = 0 ] || { echo "at $scale the curve differs from ratio 1 in $differing pixels" >&2; exit 1; }
    echo "scale $scale: the curve around canvas ($origin_x, $origin_y) equals the ratio-1 picture"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
done
