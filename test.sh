#!/usr/bin/env bash
# Installs what is missing, builds Vanto and runs every test; the window
# tests run on a virtual X server. It must not reset when its last client
# leaves, or a window test that connects at that moment finds no display.
#
# Then the checks for bad input and for Windows:
# - the whole suite once more, built by clang with AddressSanitizer and
#   UndefinedBehaviorSanitizer (build-asan/; clang compiles with them about
#   three times faster than GCC), on a busy machine: the Windows build
#   compiles beside it, then busy loops keep every core busy to its end;
# - the Windows build (tools/build-windows.sh, the game and the settings
#   tool; tools/test-windows-core.sh, the core and the tool's tests): those
#   tests under Wine, and the end-to-end tests of the Windows game and tool;
# - the exact traces (every number's bits) of every campaign solution and of
#   random scripts compared byte for byte between this build, the sanitizer
#   build (clang), the Windows simulator under Wine and a 64-bit ARM build
#   (build-arm64/, made beside the sanitizer suite) under QEMU;
# - every fuzzer for a bounded time on its seed corpus (built with clang into
#   build-fuzz/; VANTO_FUZZ_SECONDS each, 30 by default, as many at once as
#   there are cores).
# The board's tests meet a PostgreSQL cluster this script starts for them
# (tools/postgres-cluster.sh) and stops at its end.
# Any failure or finding fails the run. VANTO_QUICK=1 stops after the first
# suite for a quick local run; CI runs everything.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# run_suite BUILD_DIR [CTEST_ARGUMENTS...]
run_suite() {
  local dir=$1
  shift
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
     ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@")
}

# Runs a command with the Windows build beside it, then a busy loop on every
# core until the command ends: the suite must pass on a machine that is doing
# something else too (its window tests wait for frames and files, never for
# fixed times). The build's output goes to $windows_log; its exit status is
# the file $windows_status once it has ended.
windows_log=$root/build-windows/build.log
windows_status=$root/build-windows/build.status
load_pids=$root/build-windows/load.pids
build_windows_then_load() {
  local status=0
  { VANTO_WINDOWS_TESTS=1 "$root/tools/build-windows.sh" &&
    VANTO_WINDOWS_BUILD_ONLY=1 VANTO_WINDOWS_BUILD_DIR="$root/build-windows" "$root/tools/test-windows-core.sh" &&
    "$root/tools/build-arm64.sh"; } \
    > "$windows_log" 2>&1 || status=$?
  for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    echo $! >> "$load_pids"
  done
  echo "$status" > "$windows_status"
}

"$root/tools/install-deps.sh"
# The board's tests keep their runs in a PostgreSQL cluster of their own,
# in a scratch folder, stopped and removed when this script ends.
postgres_folder=$(mktemp -d /tmp/vanto-pg.XXXXXX)
trap '"$root/tools/postgres-cluster.sh" stop "$postgres_folder"' EXIT
VANTO_TEST_POSTGRES=$("$root/tools/postgres-cluster.sh" start "$postgres_folder")
export VANTO_TEST_POSTGRES
"$root/tools/build.sh"
# The Debian package, which the tests unpack and play as installed.
"$root/tools/make-package.sh"
run_suite "$root/build"

if [ "${VANTO_QUICK:-0}" = 1 ]; then
  echo "VANTO_QUICK=1: the sanitizer build, Windows and the fuzzers are skipped"
  exit 0
fi

echo "=== The suite with AddressSanitizer and UndefinedBehaviorSanitizer, the Windows build beside it"
CC=clang CXX=clang++ VANTO_BUILD_DIR="$root/build-asan" "$root/tools/build.sh" -DVANTO_SANITIZE=ON -DVANTO_BUILD_BENCH=OFF
mkdir -p "$root/build-windows"
rm -f "$windows_status" "$load_pids"
build_windows_then_load &
suite_status=0
# The Windows game is being made meanwhile: its tests come after.
run_suite "$root/build-asan" -E '^(WindowsGame|WindowsInstaller)\.' || suite_status=$?
# LeakSanitizer's own tracer now and then crashes at a process's end on a
# busy machine ("Tracer caught signal 11", google/sanitizers#1353), after the
# test itself passed: then the failed tests run once more, and fail the run
# when they fail again.
if [ "$suite_status" -ne 0 ] && grep -q "Tracer caught signal" "$root/build-asan/Testing/Temporary/LastTest.log"; then
  echo "LeakSanitizer's tracer crashed; the tests that failed run once more"
  suite_status=0
  run_suite "$root/build-asan" --rerun-failed || suite_status=$?
fi
# The Windows build may still be compiling: it is waited for, the busy loops
# after it are not.
while [ ! -f "$windows_status" ]; do
  sleep 2
done
kill $(cat "$load_pids") 2>/dev/null || true
wait 2>/dev/null || true
if [ "$suite_status" -ne 0 ]; then
  exit "$suite_status"
fi

echo "=== Windows: the core and the settings tool under Wine, then the game and the tool end to end"
if [ "$(cat "$windows_status")" != 0 ]; then
  echo "The Windows build failed; its output ends:"
  tail -n 60 "$windows_log"
  exit 1
fi
VANTO_WINDOWS_BUILD_DIR="$root/build-windows" "$root/tools/test-windows-core.sh"
run_suite "$root/build" -R '^(WindowsGame|WindowsInstaller)\.'

echo "=== The same bits on every system and processor"
WINEPREFIX="$root/build-windows/wineprefix" WINEDEBUG=-all "$root/tools/compare-traces.sh" "$root/build/game" \
  gcc="$root/build/tools/sim/vanto_sim" \
  clang-sanitizers="env LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0 $root/build-asan/tools/sim/vanto_sim" \
  windows="wine $root/build-windows/tools/sim/vanto_sim.exe" \
  arm64="qemu-aarch64 $root/build-arm64/tools/sim/vanto_sim"

echo "=== The fuzzers"
CC=clang CXX=clang++ VANTO_BUILD_DIR="$root/build-fuzz" VANTO_BUILD_TARGETS=vanto_fuzzers \
  "$root/tools/build.sh" -DVANTO_FUZZ=ON -DVANTO_BUILD_TESTS=OFF -DVANTO_BUILD_BENCH=OFF
"$root/fuzz/run.sh" "$root/build-fuzz" "${VANTO_FUZZ_SECONDS:-30}"
