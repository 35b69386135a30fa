#!/usr/bin/env bash
# Runs every benchmark (not part of the tests) and ends with one line per
# goal: the figure, the goal, met or not. Each figure is a ratio to its floor
# measured in the same run (a bare window, an empty frame, a plain read, a
# proof in-process).
# The benchmarks that draw run on a virtual display when there is none.
#   bench/run.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
"$root/tools/build.sh" > /dev/null
log=$(mktemp)
# The board's benchmark keeps its PostgreSQL runs in a cluster of its own.
postgres_folder=$(mktemp -d /tmp/vanto-pg.XXXXXX)
trap 'rm -f "$log"; "$root/tools/postgres-cluster.sh" stop "$postgres_folder"' EXIT

on_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

on_display "$build/bench/startup_bench" | tee -a "$log"
on_display "$build/bench/render_bench" --benchmark_min_time=0.3 | tee -a "$log"
on_display "$build/bench/frame_pacing_bench" | tee -a "$log"
"$build/bench/scene_load_bench" | tee -a "$log"
"$build/bench/physics_step_bench" | tee -a "$log"
"$build/bench/level_compile_bench" | tee -a "$log"
"$build/bench/board_bench" "$("$root/tools/postgres-cluster.sh" start "$postgres_folder")" | tee -a "$log"

echo
echo "=== Goals"
grep '^GOAL ' "$log" | sed 's/^GOAL //'
