#!/usr/bin/env bash
# Cross-builds the headless core, its tools, the settings tool and their
# tests for 64-bit Windows with mingw-w64 (into build-windows-core/) and runs
# them under Wine: every core test, the settings dialog's tests on a virtual
# display of the script's own, and the campaign's solutions played by
# vanto_sim.exe over the levels of the native build, whose traces must be the
# very bytes the native simulator gives (content/solutions/traces.sha256).
# Run after tools/build.sh; VANTO_BUILD_DIR names the native build (build/).
# VANTO_WINDOWS_BUILD_ONLY=1 builds and runs no test. VANTO_WINDOWS_BUILD_DIR
# names another cross build to build them in, such as the game's when
# tools/build-windows.sh configured it with its tests (VANTO_WINDOWS_TESTS=1).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native=${VANTO_BUILD_DIR:-$root/build}
cross=${VANTO_WINDOWS_BUILD_DIR:-$root/build-windows-core}

"$root/tools/install-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 googletest

# Wine shows the settings dialog of its tests, and lists the tests while they
# are built, on a virtual display of the script's own, never on the user's.
if [ -z "${VANTO_WINDOWS_DISPLAY:-}" ]; then
  VANTO_WINDOWS_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

if [ ! -f "$native/game/Levels/levels.m3u" ]; then
  echo "test-windows-core: no game directory in $native; run tools/build.sh first" >&2
  exit 1
fi

# Wine in a prefix of the build's own, quiet, and never asking on a display
# to install its .NET or HTML engines.
export WINEPREFIX=$cross/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$cross"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init > /dev/null 2>&1
  wineserver --wait
fi
# Wine's server stays up while the build discovers the tests and while they
# run, so that each program starts in a moment; it goes when this script ends.
wineserver --persistent=60 < /dev/null > /dev/null 2>&1
trap 'wineserver --kill > /dev/null 2>&1 || true' EXIT
wine cmd /c exit > /dev/null 2>&1

if [ ! -f "$cross/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DVANTO_CORE_ONLY=ON -DVANTO_GAME_DIR="$native/game"
fi
cmake --build "$cross" --parallel "$(nproc)"
if [ "${VANTO_WINDOWS_BUILD_ONLY:-0}" = 1 ]; then
  exit 0
fi
cd "$cross"
# Now and then the Linux loader under Wine trips over its own bookkeeping as a
# program ends ("Inconsistency detected by ld.so: dl-fini.c"), after the test
# itself passed, on a loaded machine: then the failed tests run once more, and
# fail the run when they fail again.
status=0
ctest --output-on-failure --timeout 600 -j "$(nproc)" || status=$?
if [ "$status" -ne 0 ] && grep -q "Inconsistency detected by ld.so" Testing/Temporary/LastTest.log; then
  echo "The loader under Wine failed as a program ended; the tests that failed run once more"
  status=0
  ctest --output-on-failure --timeout 600 --rerun-failed || status=$?
fi
exit "$status"
