#!/usr/bin/env bash
# Cross-builds the libraries the game needs on Windows (SDL2, SDL2_mixer,
# libpng, libjpeg-turbo, FreeType) from Debian's own source packages with
# mingw-w64, as static libraries, into a prefix in a cache folder outside
# the clone:
#   ${VANTO_WINDOWS_CACHE:-~/.cache/vanto-windows}/prefix
# Each library is fetched at the version of the source package this machine's
# native -dev package was built from (or the archive's newest, when that one
# is gone), and built again only when that version or the options it is built
# with change (the prefix keeps a stamp per library). zlib comes built for
# mingw from Debian (libz-mingw-w64-dev).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${VANTO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vanto-windows}
prefix=$cache/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${VANTO_JOBS:-$(nproc)}

"$root/tools/install-deps.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev

if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi

# apt-get source needs the archive's source entries beside its binary ones:
# the same archives as the machine's own entries (deb822 form), else Debian's.
if ! apt-get source --print-uris libsdl2 > /dev/null 2>&1; then
  echo "Adding the Debian source entries (deb-src) for apt-get source"
  entries=/etc/apt/sources.list.d/vanto-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$entries" > /dev/null
  else
    $sudo tee "$entries" > /dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  fi
  $sudo apt-get update -qq
fi

mkdir -p "$prefix" "$cache/src"
export VANTO_WINDOWS_PREFIX=$prefix

# The versions of a source package worth building, best first: the one the
# native -dev package was built from, then what the archive lists, newest
# first. The archive's index can name a security update whose files are
# already gone, so the next is tried when one cannot be fetched.
candidate_versions() {
  local package=$1 native=$2 version i
  local newest_first=()
  for version in $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p'); do
    for i in "${!newest_first[@]}"; do
      if dpkg --compare-versions "$version" gt "${newest_first[$i]}"; then
        newest_first=("${newest_first[@]:0:$i}" "$version" "${newest_first[@]:$i}")
        continue 2
      fi
    done
    newest_first+=("$version")
  done
  { dpkg-query -W -f='${source:Version}\n' "$native" 2>/dev/null || true
    printf '%s\n' "${newest_first[@]}"; } | awk 'NF && !seen[$0]++'
}

# build_library NAME SOURCE_PACKAGE NATIVE_DEV_PACKAGE [CMAKE_OPTION ...]
build_library() {
  local name=$1 package=$2 native=$3
  shift 3
  local stamp=$prefix/.built-$name candidates options="$*"
  candidates=$(candidate_versions "$package" "$native")
  if [ -f "$stamp" ] && grep -qxF "$(head -1 "$stamp" | cut -d' ' -f2)" <<< "$candidates" &&
     [ "$(tail -n +2 "$stamp")" = "$options" ]; then
    return
  fi
  local work=$cache/src/$name version= fetched=
  for version in $candidates; do
    rm -rf "$work"
    mkdir -p "$work"
    if (cd "$work" && apt-get source -qq --only-source "$package=$version" > fetch.log 2>&1); then
      fetched=$version
      break
    fi
  done
  if [ -z "$fetched" ]; then
    echo "build-libraries: no source of $package could be fetched" >&2
    exit 1
  fi
  echo "=== $name: $package $fetched"
  local source
  source=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
  cmake -S "$source" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" > "$work/configure.log"
  cmake --build "$work/build" --parallel "$jobs" > "$work/build.log"
  cmake --install "$work/build" > /dev/null
  printf '%s %s\n%s\n' "$package" "$fetched" "$options" > "$stamp"
  rm -rf "$work"
}

# Only what the game asks of SDL: video with OpenGL, events, audio, timers and
# message boxes. Its own renderers, game controllers, haptics, sensors and the
# like are left out, and with them much of its build.
build_library sdl2 libsdl2 libsdl2-dev \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VULKAN=OFF
build_library png libpng1.6 libpng-dev \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build_library jpeg libjpeg-turbo libjpeg62-turbo-dev \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
build_library freetype freetype libfreetype-dev \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_library sdl2_mixer libsdl2-mixer libsdl2-mixer-dev \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
echo "The Windows libraries are in $prefix"
