#!/usr/bin/env bash
# Installs what is missing, builds the workbench (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUELMO_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target quelmo -j"$(nproc)"
exec ./build/release/workbench/quelmo "$@"
