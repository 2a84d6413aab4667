#!/usr/bin/env bash
# quelmo where there is no display (a server, a container, a login over ssh): --help, --version
# and a bad option print and end with status 0 or 2; starting the window ends with status 1 and
# one German line on standard error. None of them may abort (status 134, a core dump).
set -uo pipefail
quelmo=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# Runs quelmo with the arguments, without a display, on the X11 platform a desktop would use.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$quelmo" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null
}

# expect STATUS STREAM PATTERN LINES ARGS...: the exit status, and the stream (out or err) has
# LINES lines (- for any number) and a line matching the pattern; the other stream is empty.
expect() {
  local status=$1 stream=$2 pattern=$3 lines=$4
  shift 4
  run "$@"
  local got=$?
  local other=out
  [ "$stream" = out ] && other=err
  local why=
  if [ "$got" -ne "$status" ]; then
    why="exit status $got, expected $status"
  elif ! grep -qE "$pattern" "$scratch/$stream"; then
    why="no line matching '$pattern' on std$stream"
  elif [ "$lines" != - ] && [ "$(wc -l <"$scratch/$stream")" -ne "$lines" ]; then
    why="$(wc -l <"$scratch/$stream") lines on std$stream, expected $lines"
  elif [ -s "$scratch/$other" ]; then
    why="unexpected output on std$other"
  fi
  if [ -n "$why" ]; then
    echo "FAIL: quelmo $*: $why"
    echo "--- stdout:"; cat "$scratch/out"
    echo "--- stderr:"; cat "$scratch/err"
    failed=1
  else
    echo "ok: quelmo $* (status $got)"
  fi
}

expect 0 out '^Aufruf: quelmo \[Optionen\] \[DATEI\]$' - --help
expect 0 out '^Aufruf: quelmo' - -h
expect 0 out '^quelmo [0-9]+\.[0-9]+\.[0-9]+$' 1 --version
expect 2 err '^quelmo: unbekannte Option „gibtsnicht“ \(siehe quelmo --help\)$' 1 --gibtsnicht
expect 2 err '^quelmo: nur eine Datei erwartet' 1 a.quelmo b.quelmo
expect 1 err '^quelmo: Das Fenster kann nicht geöffnet werden' 1
expect 1 err '^quelmo: Das Fenster kann nicht geöffnet werden' 1 "$scratch/skript.quelmo"
exit $failed
