#!/usr/bin/env bash
# Cross-builds the headless core and the simulator for 64-bit ARM Linux
# (build-arm64/, Debian's aarch64 cross compiler), whose programs run under
# QEMU's user mode: the traces compared across systems and processors
# (tools/compare-traces.sh) include an ARM one. VANTO_ARM64_BUILD_DIR names
# another build directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTO_ARM64_BUILD_DIR:-$root/build-arm64}
"$root/tools/install-deps.sh" g++-aarch64-linux-gnu qemu-user
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DVANTO_CORE_ONLY=ON -DVANTO_BUILD_TESTS=OFF -DVANTO_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "${VANTO_JOBS:-$(nproc)}" --target vanto_sim
