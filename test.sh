#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest:
#  1. the regular build (RelWithDebInfo): unit, GUI (offscreen), driver and real-window (Xvfb) tests;
#  2. the same suites built with AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. the libFuzzer targets (clang), each for a bounded time (QUELMO_FUZZ_SECONDS, default 30).
# Any failure stops the script with a non-zero exit status.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)
fuzz_seconds=${QUELMO_FUZZ_SECONDS:-30}

echo "== regular build and tests"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELMO_BUILD_TESTS=ON >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

echo "== sanitizer build (ASan + UBSan) and tests"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DQUELMO_BUILD_TESTS=ON -DQUELMO_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$PWD/tests/support/asan.supp" \
LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build/asan --output-on-failure -j"$jobs"

if [ -d fuzz ]; then
  echo "== fuzz targets (libFuzzer, ${fuzz_seconds}s each)"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUELMO_BUILD_TESTS=OFF -DQUELMO_FUZZ=ON >/dev/null
  cmake --build build/fuzz -j"$jobs"
  ./scripts/run-fuzzers.sh build/fuzz "$fuzz_seconds"
fi
