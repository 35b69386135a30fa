#!/usr/bin/env bash
# Installs the Debian packages Vanto needs to build, run and test, and nothing
# that is already there. Safe to run any number of times: when every package is
# present it only asks dpkg and returns. Packages named as arguments are
# installed too (the Windows cross build asks for its own).
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the game: window, input, audio, GL, fonts, images
  libsdl2-dev libsdl2-mixer-dev libgl-dev libgl1-mesa-dri libglx-mesa0
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  # the settings tool
  qt6-base-dev
  # content tools
  nlohmann-json3-dev libvorbis-dev libogg-dev
  # window tests; the X core fonts SDL's message boxes are drawn with
  xvfb xauth xdotool xfonts-base
  # a window manager, for the test that switches the game to the whole screen
  openbox
  # the Debian package and its checks
  dpkg-dev lintian desktop-file-utils appstream
  # the board (its server, stores and pages) and its tests: a PostgreSQL
  # cluster of their own, a browser, certificates
  libcpp-httplib-dev libssl-dev libsqlite3-dev libpqxx-dev postgresql chromium openssl
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
