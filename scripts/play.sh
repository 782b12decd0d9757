#!/usr/bin/env bash
# Installs what is missing, builds and starts the game: in a window, or headless without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless." >&2
  exec build/bin/lodgecraft --headless "$@"
fi
exec build/bin/lodgecraft "$@"
