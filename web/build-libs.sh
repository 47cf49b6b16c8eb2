#!/usr/bin/env bash
# Builds the C libraries the game links, for the browser, from Debian's source packages with
# Debian's emscripten. The cache key of the result is a hash of this file and of emcc's
# version, so any change here rebuilds everything once and nothing otherwise.
#   web/build-libs.sh PREFIX      installs into PREFIX (lib/, include/), sources in PREFIX.src
set -euo pipefail
prefix="$1"
work="$prefix.src"
jobs="${AKSHAR_WEB_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}"
mkdir -p "$work/debian" "$prefix"

# Debian source package -> the folder its upstream tarball unpacks to
packages=(libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-image libsdl2-mixer)

cd "$work/debian"
for p in "${packages[@]}"; do
  if ! ls "${p}"_*.dsc >/dev/null 2>&1; then
    echo "web-libs: fetching the Debian source of $p"
    apt-get source --download-only -qq "$p" 2>&1 | grep -v "^W: Download is performed unsandboxed" || true
    ls "${p}"_*.dsc >/dev/null 2>&1 || { echo "web-libs: apt-get source $p failed (is there a deb-src entry? run scripts/setup --web)" >&2; exit 1; }
  fi
done

unpack() {  # package -> prints the source folder
  local p="$1" dsc dir
  dsc="$(ls "$work/debian/${p}"_*.dsc | head -1)"
  dir="$work/$p"
  if [ ! -d "$dir" ]; then
    dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

cmake_lib() {  # package extra-cmake-args...
  local p="$1" src
  shift
  src="$(unpack "$p")"
  echo "web-libs: building $p"
  emcmake cmake -S "$src" -B "$work/build-$p" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$p-configure.log" 2>&1 ||
    { tail -40 "$work/$p-configure.log" >&2; exit 1; }
  cmake --build "$work/build-$p" -j"$jobs" >"$work/$p-build.log" 2>&1 || { tail -40 "$work/$p-build.log" >&2; exit 1; }
  cmake --install "$work/build-$p" >"$work/$p-install.log" 2>&1 || { tail -20 "$work/$p-install.log" >&2; exit 1; }
}

cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
cmake_lib harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF
cmake_lib libsdl2-ttf -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=OFF
cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF

for a in libSDL2.a libfreetype.a libharfbuzz.a libSDL2_ttf.a libSDL2_image.a libSDL2_mixer.a; do
  [ -f "$prefix/lib/$a" ] || { echo "web-libs: $a was not installed" >&2; exit 1; }
done
echo "web-libs: done in $prefix"
