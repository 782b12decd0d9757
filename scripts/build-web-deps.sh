#!/usr/bin/env bash
# Builds the web build's libraries once with Debian's emscripten, into a prefix outside the clone:
# SDL2 and SDL2_mixer, Bullet, SQLite (from `apt-get source`), Recast/Detour (from the tarball named by
# LC_RECAST_TARBALL, else its upstream commit) and stb. Prints the prefix. Safe to run again: a
# finished prefix is reused.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
recast_commit=e75adf8
prefix="${LC_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/lodgecraft/web-deps-1}"
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi
export NODE_PATH=/usr/share/nodejs
jobs="$(nproc)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$prefix/include" "$prefix/lib"
log() { echo "build-web-deps: $*" >&2; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
  log "adding the Debian source packages to apt"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    $sudo tee /etc/apt/sources.list.d/lodgecraft-deb-src.sources >/dev/null
  $sudo apt-get update -qq
fi

recast_tarball=""
if [ -n "${LC_RECAST_TARBALL:-}" ]; then recast_tarball="$(realpath "$LC_RECAST_TARBALL")"; fi
cd "$work"
log "fetching sources"
apt-get source -qq --download-only libsdl2 libsdl2-mixer bullet sqlite3 >/dev/null 2>&1
for dsc in *.dsc; do dpkg-source -x --no-check "$dsc" >/dev/null 2>&1; done

step_done() { [ -f "$prefix/.step-$1" ]; }
mark() { touch "$prefix/.step-$1"; }

if ! step_done sdl; then
log "SDL2"
sdl="$(ls -d libsdl2-2*/ | head -1)"
emcmake cmake -S "$sdl" -B sdl-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >/dev/null
cmake --build sdl-build -j "$jobs" >/dev/null && cmake --install sdl-build >/dev/null
mark sdl
fi

if ! step_done mixer; then

log "SDL2_mixer"
mixer="$(ls -d libsdl2-mixer-*/ | head -1)"
emcmake cmake -S "$mixer" -B mixer-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF >/dev/null
cmake --build mixer-build -j "$jobs" >/dev/null && cmake --install mixer-build >/dev/null
mark mixer
fi

log "Bullet"
bullet="$(ls -d bullet-*/ | head -1)"
mkdir -p bullet-obj
for unit in btLinearMathAll.cpp btBulletCollisionAll.cpp btBulletDynamicsAll.cpp; do
  em++ -O2 -I"$bullet/src" -c "$bullet/src/$unit" -o "bullet-obj/$(basename "$unit" .cpp).o" &
done
wait
emar rcs "$prefix/lib/libbullet.a" bullet-obj/*.o
(cd "$bullet/src" && find . -name '*.h' -exec install -D -m 644 {} "$prefix/include/bullet/{}" \;)

log "SQLite"
sqlite="$(ls -d sqlite3-*/ | head -1)"
(cd "$sqlite" && ./configure -q >/dev/null 2>&1 && make -s sqlite3.c >/dev/null 2>&1)
emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$sqlite/sqlite3.c" -o sqlite3.o
emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
install -m 644 "$sqlite/sqlite3.h" "$prefix/include/sqlite3.h"

log "Recast/Detour ($recast_commit)"
if [ -n "$recast_tarball" ]; then
  tar -xzf "$recast_tarball"
else
  git clone -q https://github.com/recastnavigation/recastnavigation.git recast-git
  git -C recast-git checkout -q "$recast_commit"
fi
recast="$(dirname "$(find . -path '*/Recast/Include/Recast.h' -not -path './sdl*' | head -1)")/../.."
mkdir -p "$prefix/include/recastnavigation" recast-obj
for part in Recast Detour DetourCrowd DetourTileCache; do
  for src in "$recast/$part"/Source/*.cpp; do
    em++ -O2 -I"$recast/Recast/Include" -I"$recast/Detour/Include" -I"$recast/DetourCrowd/Include" \
      -I"$recast/DetourTileCache/Include" -c "$src" -o "recast-obj/${part}_$(basename "$src" .cpp).o" &
  done
  wait
  emar rcs "$prefix/lib/lib$part.a" recast-obj/${part}_*.o
  install -m 644 "$recast/$part"/Include/*.h "$prefix/include/recastnavigation/"
done

log "stb"
printf '#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' > stb.c
emcc -O2 -I/usr/include/stb -c stb.c -o stb.o
emar rcs "$prefix/lib/libstb.a" stb.o
mkdir -p "$prefix/include/stb" && cp /usr/include/stb/stb_truetype.h /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$prefix/include/stb/"

log "header-only libraries (Debian's headers)"
for dir in nlohmann CLI spdlog fmt glm; do cp -r "/usr/include/$dir" "$prefix/include/"; done

log "GoogleTest"
emcmake cmake -S /usr/src/googletest -B gtest-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -Dgtest_disable_pthreads=ON >/dev/null
cmake --build gtest-build -j "$jobs" >/dev/null && cmake --install gtest-build >/dev/null

touch "$prefix/.complete"
log "done"
echo "$prefix"
