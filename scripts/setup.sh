#!/usr/bin/env bash
# Installs the Debian 12 packages the game builds and runs with. Safe to run again.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dev libegl1-mesa-dev libgl1-mesa-dri
  libglm-dev librecast-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libspdlog-dev libstb-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick
  python3-matplotlib
  dpkg-dev desktop-file-utils appstream ccache
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
