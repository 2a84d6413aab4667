#!/usr/bin/env bash
# Installs what is missing, builds the workbench (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/configure.sh release
cmake --build --preset release --target quelmo -j"$(nproc)"
exec ./build/release/window/quelmo "$@"
