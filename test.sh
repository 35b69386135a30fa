#!/usr/bin/env bash
# Installs what is missing, builds Vanto and runs every test; the window
# tests run on a virtual X server. It must not reset when its last client
# leaves, or a window test that connects at that moment finds no display.
#
# Then the checks for bad input: the whole suite once more, built by clang
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/; clang
# compiles with the sanitizers about three times faster than GCC) and run with every core kept busy by
# a busy loop beside it, and every fuzzer for a bounded time on its seed
# corpus (built with clang into build-fuzz/; VANTO_FUZZ_SECONDS each, 30 by
# default, as many at once as there are cores). Any finding fails the
# run. VANTO_QUICK=1 skips both for a quick local run; CI runs everything.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

run_suite() {
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
     ctest --output-on-failure --timeout 600 -j "$(nproc)")
}

# Runs a command with a busy loop on every core beside it: the suite must
# pass on a machine that is doing something else too (its window tests wait
# for frames and files, never for fixed times).
with_cpu_hog() {
  local hogs=() status=0
  for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    hogs+=($!)
  done
  "$@" || status=$?
  kill "${hogs[@]}" 2>/dev/null || true
  wait "${hogs[@]}" 2>/dev/null || true
  return "$status"
}

"$root/tools/install-deps.sh"
"$root/tools/build.sh"
run_suite "$root/build"

if [ "${VANTO_QUICK:-0}" = 1 ]; then
  echo "VANTO_QUICK=1: the sanitizer build and the fuzzers are skipped"
  exit 0
fi

echo "=== The suite with AddressSanitizer and UndefinedBehaviorSanitizer, every core busy besides"
CC=clang CXX=clang++ VANTO_BUILD_DIR="$root/build-asan" "$root/tools/build.sh" -DVANTO_SANITIZE=ON -DVANTO_BUILD_BENCH=OFF
with_cpu_hog run_suite "$root/build-asan"

echo "=== The fuzzers"
CC=clang CXX=clang++ VANTO_BUILD_DIR="$root/build-fuzz" VANTO_BUILD_TARGETS=vanto_fuzzers \
  "$root/tools/build.sh" -DVANTO_FUZZ=ON -DVANTO_BUILD_TESTS=OFF -DVANTO_BUILD_BENCH=OFF
"$root/fuzz/run.sh" "$root/build-fuzz" "${VANTO_FUZZ_SECONDS:-30}"
