#!/usr/bin/env bash
# Configures and builds Vanto into build/ (Release with debug info, Ninja).
# VANTO_BUILD_DIR picks another build directory, VANTO_JOBS the parallel
# jobs and VANTO_BUILD_TARGETS the targets (all by default); the arguments
# go to CMake when the directory is configured for the first time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTO_BUILD_DIR:-$root/build}
jobs=${VANTO_JOBS:-$(nproc)}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
targets=()
for target in ${VANTO_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
