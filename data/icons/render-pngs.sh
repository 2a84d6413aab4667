#!/usr/bin/env bash
# Renders the application icon (hicolor/scalable/apps/de.quelmo.Quelmo.svg) to the PNG sizes of
# the hicolor theme. Run by hand after changing the SVG and commit the PNGs: the build and the
# window's icon use them as they are, so building needs no SVG renderer (rsvg-convert comes with
# librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
svg=hicolor/scalable/apps/de.quelmo.Quelmo.svg
for size in 16 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --output "hicolor/${size}x${size}/apps/de.quelmo.Quelmo.png" "$svg"
done
