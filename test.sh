#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest:
#  1. the regular build (RelWithDebInfo): unit, GUI (offscreen), driver and real-window (Xvfb) tests;
#  2. what the regular build installs (menu entry, metadata, file type, manual pages) and its
#     Debian package, validated and the packaged quelmo-render compared with the build's;
#  3. the engine and figure suites with the engine on its plain, portable arithmetic;
#  4. the same suites as 1 but the real-window ones, built with AddressSanitizer and
#     UndefinedBehaviorSanitizer;
#  5. the libFuzzer targets (clang), each for a bounded time (QUELMO_FUZZ_SECONDS, default 15).
# Any failure stops the script with a non-zero exit status.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)
fuzz_seconds=${QUELMO_FUZZ_SECONDS:-15}
# Each stage's heading carries the time since the start, so a slow stage shows itself.
started=$SECONDS
stage() { printf '== %s (at %d:%02d)\n' "$1" $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)); }

# The builds come from CMakePresets.json (dev, portable, asan, fuzz), each in build/<preset>, with
# compiler warnings as errors.
stage "regular build and tests"
./scripts/configure.sh dev
cmake --build --preset dev -j"$jobs"
ctest --preset dev -j"$jobs"

stage "install and Debian package of the regular build"
./scripts/check-install.sh build/dev

stage "engine on portable arithmetic: turtle, canvas and figure suites"
./scripts/configure.sh portable
cmake --build --preset portable -j"$jobs" --target test_turtle test_core
QT_QPA_PLATFORM=offscreen build/portable/tests/test_turtle --gtest_brief=1
QT_QPA_PLATFORM=offscreen build/portable/tests/test_core --gtest_brief=1

stage "sanitizer build (ASan + UBSan) and tests"
./scripts/configure.sh asan
cmake --build --preset asan -j"$jobs"
# The asan test preset sets ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS (suppressions in
# tests/support/).
ctest --preset asan -j"$jobs" -LE x11

stage "fuzz targets (libFuzzer, ${fuzz_seconds}s each)"
./scripts/configure.sh fuzz
cmake --build --preset fuzz -j"$jobs"
./scripts/run-fuzzers.sh build/fuzz "$fuzz_seconds"
stage "done"
