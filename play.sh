#!/usr/bin/env bash
# Installs what is missing, builds Vanto and starts it in the game directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
game="$root/build/game"
if [ ! -x "$game/vanto" ]; then
  echo "Vanto is built, but its game window is not built yet: there is nothing to play so far."
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: start Vanto from a graphical session (or set DISPLAY)."
  exit 1
fi
cd "$game"
exec ./vanto
