#!/usr/bin/env bash
# Checks what a build installs and packages, as a desktop and Debian see it:
#  - `cmake --install` into a scratch prefix puts every file in place, with the version of
#    CMake's project() and no placeholder left unfilled;
#  - the menu entry passes desktop-file-validate, the AppStream metadata appstreamcli (strict,
#    offline), the file types xmllint and update-mime-database (which must map *.quelmo to
#    text/x-quelmo and *.qprog to text/x-quelmo-program, both kinds of text/plain);
#  - the four manual pages (English, German) render with man without a single groff warning;
#  - `cpack -G DEB` builds quelmo_<version>_<arch>.deb with the computed library dependencies;
#    unpacked, its programs are stripped, its quelmo-render names the version and draws an
#    example to the same PNG as the build's own, and its quelmo shows its window with the
#    application icon (on a virtual X display).
# Usage: scripts/check-install.sh BUILD_DIR (a configured and built build directory, e.g.
# build/dev). Exits non-zero with a message naming the failed check.
set -euo pipefail

fail() {
    echo "check-install: FAILED: $*" >&2
    exit 1
}

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" 2>/dev/null && pwd) || fail "no build directory $1"
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
built_render="$build/tools/quelmo-render"
[ -x "$built_render" ] || fail "$built_render is missing; build the project first"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
arch=$(dpkg --print-architecture)

# The real-window tests' helper: a scratch folder $work, an X display for the window-icon check
# and start_app; both are removed on exit.
# shellcheck source=../tests/x11/xvfb.sh
. "$source_dir/tests/x11/xvfb.sh" 1280x1024 >/dev/null
prefix="$work/prefix"
id=de.quelmo.Quelmo

echo "-- cmake --install into a scratch prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install $build"; }
expected=(
    bin/quelmo bin/quelmo-render
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/mime/packages/$id.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    share/man/man1/quelmo.1.gz share/man/man1/quelmo-render.1.gz
    share/man/de/man1/quelmo.1.gz share/man/de/man1/quelmo-render.1.gz
    share/doc/quelmo/copyright share/doc/quelmo/examples/koch-kurve.quelmo
    share/doc/quelmo/examples/programme/koch-kurve.qprog
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "cmake --install did not install $file"
done
for size in 16 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size} pixels"
done
if grep -rlE '@[A-Z_]+@' "$prefix/share/metainfo" "$prefix/share/applications"; then
    fail "placeholders left unfilled in the files above"
fi
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo's release is not version $version"

echo "-- desktop entry, AppStream metadata, MIME type"
# Hints pass (Education and Graphics are both main categories, on purpose); warnings and errors
# do not.
desktop-file-validate "$prefix/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 ||
    { cat "$work/desktop.log" >&2; fail "desktop-file-validate"; }
if grep -vE ': hint: ' "$work/desktop.log" >&2; then
    fail "desktop-file-validate reports the issues above"
fi
appstreamcli validate --no-net --strict "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate --no-net --strict"; }
mime="$prefix/share/mime/packages/$id.xml"
xmllint --noout "$mime" || fail "xmllint: $mime is not well-formed XML"
# update-mime-database reads the file as a desktop would and builds the lookup tables.
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 ||
    { cat "$work/mime.log" >&2; fail "update-mime-database"; }
[ ! -s "$work/mime.log" ] || { cat "$work/mime.log" >&2; fail "update-mime-database complains"; }
grep -qx 'text/x-quelmo:\*\.quelmo' <(cut -d: -f2- "$prefix/share/mime/globs2") ||
    fail "*.quelmo is not text/x-quelmo in the MIME database"
grep -qx 'text/x-quelmo text/plain' "$prefix/share/mime/subclasses" ||
    fail "text/x-quelmo is not a subclass of text/plain"
grep -qx 'text/x-quelmo-program:\*\.qprog' <(cut -d: -f2- "$prefix/share/mime/globs2") ||
    fail "*.qprog is not text/x-quelmo-program in the MIME database"
grep -qx 'text/x-quelmo-program text/plain' "$prefix/share/mime/subclasses" ||
    fail "text/x-quelmo-program is not a subclass of text/plain"

echo "-- manual pages"
for page in man1/quelmo.1.gz man1/quelmo-render.1.gz de/man1/quelmo.1.gz de/man1/quelmo-render.1.gz; do
    file="$prefix/share/man/$page"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/page.txt" 2>"$work/page.err" ||
        { cat "$work/page.err" >&2; fail "man cannot render $page"; }
    [ ! -s "$work/page.err" ] || { cat "$work/page.err" >&2; fail "man warns about $page"; }
    grep -q "Quelmo $version" "$work/page.txt" || fail "$page does not name version $version"
    if grep -E '@[A-Z_]+@' "$work/page.txt" >&2; then
        fail "$page has placeholders left unfilled"
    fi
done

echo "-- cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb="$work/package/quelmo_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/package" >&2; fail "cpack made no $(basename "$deb")"; }
dpkg-deb -I "$deb" >"$work/control.txt" || fail "dpkg-deb -I cannot read $(basename "$deb")"
depends=$(sed -n 's/^ Depends: //p' "$work/control.txt")
for package in fonts-liberation libqt6widgets6 libqt6gui6 libc6; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
grep -qx ' Section: education' "$work/control.txt" || fail "the package's section is not education"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
packaged_render="$work/root/usr/bin/quelmo-render"
for program in quelmo quelmo-render; do
    file "$work/root/usr/bin/$program" | grep -q ', stripped' || fail "$program in the package is not stripped"
done
[ "$("$packaged_render" --version)" = "quelmo-render $version" ] ||
    fail "the packaged quelmo-render --version does not print 'quelmo-render $version'"
script="$source_dir/examples/koch-kurve.quelmo"
"$built_render" --png "$work/built.png" "$script" || fail "the build's quelmo-render cannot draw $script"
"$packaged_render" --png "$work/packaged.png" "$script" || fail "the packaged quelmo-render cannot draw $script"
cmp -s "$work/built.png" "$work/packaged.png" ||
    fail "the packaged quelmo-render draws $script differently from the build's"

# Qt gives the window manager the icon's pixels in _NET_WM_ICON, one entry per size.
packaged_quelmo="$work/root/usr/bin/quelmo"
start_app "$packaged_quelmo" 1042 701 >/dev/null
xprop -id "$window" _NET_WM_ICON >"$work/icon.txt" || fail "xprop cannot read the window's icon"
for size in 32 48; do
    grep -q "Icon ($size x $size)" "$work/icon.txt" || fail "the packaged quelmo's window has no $size x $size icon"
done

echo "check-install: $(basename "$deb") ($(stat -c %s "$deb") bytes) and the installed files are sound"
