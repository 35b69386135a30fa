#!/usr/bin/env bash
# Makes the Debian package of the game, build/package/vanto_<version>_<arch>.deb:
# installs what is missing, builds, then lays out the installed tree and
# packs it (packaging/CMakeLists.txt). VANTO_BUILD_DIR picks another build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTO_BUILD_DIR:-$root/build}
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
rm -rf "$build/package"
mkdir -p "$build/package"
if ! (cd "$build" && cpack -G DEB -B "$build/package" > "$build/package/cpack.log" 2>&1); then
  cat "$build/package/cpack.log"
  exit 1
fi
rm -rf "$build/package/_CPack_Packages"
ls "$build"/package/*.deb
