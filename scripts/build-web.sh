#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, lodgecraft.js/.wasm/.data (the assets and
# the font) to serve as static files, plus lodgecraft-node.js and the unit tests that run under node.
# Installs emscripten and the Debian sources it needs; the libraries are built once into a cache
# outside the clone (scripts/build-web-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
need=()
for p in emscripten nodejs dpkg-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
export NODE_PATH=/usr/share/nodejs
LC_WEB_DEPS="$(bash scripts/build-web-deps.sh)"
export LC_WEB_DEPS
# Objects are kept by ccache outside the clone, as for the native builds. em++ is a small wrapper
# script, so the objects are keyed on the emscripten release rather than on the script's date.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}" CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_COMPILERCHECK="string:$(em++ --version 2>/dev/null | head -n1)"
fi
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
cp web/index.html build-web/bin/index.html
echo "build-web/bin is ready to serve: python3 -m http.server --directory build-web/bin"
