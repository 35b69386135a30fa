#!/usr/bin/env bash
# Runs every fuzzer of a VANTO_FUZZ build for a bounded time on its seed
# corpus, as many at once as there are cores (VANTO_FUZZ_JOBS sets another
# number), and fails when any of them finds something:
# a crash, a sanitizer report, a failed check, a leak, a hang (a single input
# taking longer than the timeout) or an allocation beyond the memory limit.
#
#   fuzz/run.sh BUILD_DIR [SECONDS_PER_FUZZER] [NAME...]
#
# The seeds in fuzz/corpus/<name>/ are only read; what the fuzzers learn goes
# to BUILD_DIR/fuzz/corpus/<name>/ and is reused by the next run from the same
# build directory. Findings are written to BUILD_DIR/fuzz/findings/; replay
# one with `BUILD_DIR/fuzz/<name>_fuzzer FILE`.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS_PER_FUZZER] [NAME...]}
# Absolute: a fuzzer may change its current directory (the game reads its
# files relative to it).
build=$(cd "$build" && pwd)
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=(scene image_bmp image_tga image_dds image_png image_jpeg playlist settings tiled_map replay board_request)
fi

# A single input may take this long before it counts as a hang. The inputs
# are a few KB, so an allocation beyond malloc_mb can only come from a size
# the file claims but does not hold; rss_mb bounds the whole process.
timeout_seconds=5
malloc_mb=256
rss_mb=1536

findings="$build/fuzz/findings"
mkdir -p "$findings"
jobs=${VANTO_FUZZ_JOBS:-$(nproc)}

# One fuzzer, its output in its log; the exit status says whether it found
# anything.
fuzz_one() {
  local name=$1 fuzzer="$build/fuzz/${1}_fuzzer" work="$build/fuzz/corpus/$1"
  mkdir -p "$work"
  local options=(-max_total_time="$seconds" -timeout="$timeout_seconds" -rss_limit_mb="$rss_mb"
                 -malloc_limit_mb="$malloc_mb" -artifact_prefix="$findings/$name-" -print_final_stats=1)
  if [ -f "$root/fuzz/dict/$name.dict" ]; then
    options+=(-dict="$root/fuzz/dict/$name.dict")
  fi
  local status=0
  "$fuzzer" "${options[@]}" "$work" "$root/fuzz/corpus/$name" > "$build/fuzz/$name.log" 2>&1 || status=$?
  echo "$status" > "$build/fuzz/$name.status"
}

failed=()
started=()
for name in "${names[@]}"; do
  if [ ! -x "$build/fuzz/${name}_fuzzer" ]; then
    echo "fuzz/run.sh: $build/fuzz/${name}_fuzzer is missing; build the target vanto_fuzzers" >&2
    failed+=("$name")
    continue
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  rm -f "$build/fuzz/$name.status"
  fuzz_one "$name" &
  started+=("$name")
done
wait

# Reported in the order started, whatever order they ended in.
for name in "${started[@]}"; do
  status=$(cat "$build/fuzz/$name.status" 2>/dev/null || echo "no status")
  log="$build/fuzz/$name.log"
  echo "=== $name: ${seconds}s"
  if [ "$status" = 0 ]; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done ' "$log" | sed 's/^/    /'
  else
    echo "    FOUND a fault; the report ends:"
    tail -n 40 "$log" | sed 's/^/    /'
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz/run.sh: findings in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
echo "fuzz/run.sh: no findings"
