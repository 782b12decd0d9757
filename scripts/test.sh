#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer builds and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export LC_WERROR=ON
bash scripts/build.sh release
ctest --preset release
bash scripts/build.sh asan
ctest --preset asan
