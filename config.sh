#!/usr/bin/env bash
# Installs what is missing, builds Vanto and opens the settings tool in the
# game directory, where the game reads its settings and playlists.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
game="$root/build/game"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: start vanto_config from a graphical session (or set DISPLAY)."
  exit 1
fi
cd "$game"
exec ./vanto_config
