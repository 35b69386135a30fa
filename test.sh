#!/usr/bin/env bash
# Installs what is missing, builds Vanto and runs every test; the window
# tests run on a virtual X server. It must not reset when its last client
# leaves, or a window test that connects at that moment finds no display.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
cd "$root/build"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --timeout 600 -j "$(nproc)"
