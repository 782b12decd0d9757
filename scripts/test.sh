#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer builds and runs every test in both,
# then runs the fuzz targets for a bounded time and tests the browser version in node and chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export LC_WERROR=ON
bash scripts/build.sh release
LODGECRAFT_LONG_RUNS=1 ctest --preset release  # the 20- and 60-game-minute autoplay runs too, one process per steering source
bash scripts/build.sh asan
ctest --preset asan
bash scripts/test-web.sh
# The fuzz targets, a few minutes in all (LODGECRAFT_FUZZ=0 skips them; a longer run: docs/fuzzing.md).
if [ "${LODGECRAFT_FUZZ:-1}" != 0 ]; then bash scripts/fuzz.sh "${LODGECRAFT_FUZZ_SECONDS:-20}"; fi
