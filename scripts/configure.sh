#!/usr/bin/env bash
# Configures one preset of CMakePresets.json in build/<preset>. A build folder left by an older
# checkout that built with another generator (the presets build with Ninja) is removed first,
# since CMake refuses to switch generators in place.
# Usage: scripts/configure.sh PRESET
set -euo pipefail
preset=${1:?usage: configure.sh PRESET}
cd "$(dirname "$0")/.."
cache="build/$preset/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  echo "configure: build/$preset was made with another generator; building it anew" >&2
  rm -rf "build/$preset"
fi
cmake --preset "$preset" >/dev/null
