#!/usr/bin/env bash
# Builds Vanto for 64-bit Windows from this source with mingw-w64, on Debian:
#   build-windows/game/              the game directory: vanto.exe and
#                                    vanto_config.exe, the settings, levels,
#                                    pictures, sounds, music and the text font
#                                    (all linked statically: no DLL beside it)
#   build-windows/vanto-windows.zip  the same, to download: a Vanto folder with a
#                                    readme and the licence (portable)
#   build-windows/vanto-setup-<version>.exe
#                                    the installer (packaging/windows/vanto.nsi)
# The levels, pictures, sounds and music are the native build's (tools/build.sh
# runs first); the libraries come from tools/windows/build-libraries.sh.
# VANTO_WINDOWS_TESTS=1 configures the build with the tests as well, so that
# tools/test-windows-core.sh can build and run them in the same directory
# (VANTO_WINDOWS_BUILD_DIR=build-windows) without compiling the core again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native=${VANTO_BUILD_DIR:-$root/build}
cross=$root/build-windows
cache=${VANTO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vanto-windows}

"$root/tools/build.sh"
VANTO_WINDOWS_CACHE=$cache "$root/tools/windows/build-libraries.sh"

export VANTO_WINDOWS_PREFIX=$cache/prefix
tests=OFF
if [ "${VANTO_WINDOWS_TESTS:-0}" = 1 ]; then
  tests=ON
  # GoogleTest from its source, and Wine to list the tests the build makes.
  "$root/tools/install-deps.sh" googletest wine wine64
fi
cmake -S "$root" -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DVANTO_BUILD_TESTS=$tests \
  -DVANTO_GAME_DIR="$native/game" > /dev/null
cmake --build "$cross" --parallel "${VANTO_JOBS:-$(nproc)}" --target vanto vanto_config

game=$cross/game
rm -rf "$game"
mkdir -p "$game/Fonts"
# Everything the native game reads, without its programs or what playing left.
(cd "$native/game" && tar cf - --exclude=./vanto --exclude=./vanto_config --exclude=./Records \
   --exclude='./screenshot*' --exclude='./*.bak' .) | (cd "$game" && tar xf -)
cp "$cross/program/vanto.exe" "$cross/config_tool/vanto_config.exe" "$game/"
x86_64-w64-mingw32-strip "$game/vanto.exe" "$game/vanto_config.exe"
# Windows without Arial (Wine) draws the text with Liberation Sans, under its
# licence.
fonts=/usr/share/fonts/truetype/liberation2
cp "$fonts/LiberationSans-Bold.ttf" "$fonts/LiberationSans-Regular.ttf" "$game/Fonts/"
cp /usr/share/doc/fonts-liberation2/copyright "$game/Fonts/LICENSE-Liberation.txt"

cp "$root/packaging/windows/README.txt" "$game/README.txt"
cp "$root/LICENSE" "$game/LICENSE.txt"

# The portable zip unpacks to a Vanto folder; its settings.ini keeps the
# player's files beside the game.
rm -rf "$cross/zip" "$cross/vanto-windows.zip"
mkdir -p "$cross/zip"
cp -r "$game" "$cross/zip/Vanto"
(cd "$cross/zip" && cmake -E tar cf ../vanto-windows.zip --format=zip Vanto)
rm -rf "$cross/zip"

# The installer (packaging/windows/vanto.nsi), with the one version number.
"$root/tools/install-deps.sh" nsis
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cross/CMakeCache.txt")
rm -f "$cross"/vanto-setup-*.exe
makensis -V2 -DVERSION="$version" -DGAME_DIR="$game" -DOUT_FILE="$cross/vanto-setup-$version.exe" \
  -DICON="$root/config_tool/vanto_config.ico" "$root/packaging/windows/vanto.nsi"
echo "The Windows game is in $game, $cross/vanto-windows.zip and the installer $cross/vanto-setup-$version.exe"
