#!/usr/bin/env bash
# Installs what is missing, builds and starts the game: in a window, or headless without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the game plays itself headless for 20 game minutes and prints its report." >&2
  report="$(mktemp --suffix=.json)"
  build/bin/lodgecraft --headless --autoplay --game-minutes 20 --report "$report" "$@"
  cat "$report"
  exit 0
fi
exec build/bin/lodgecraft "$@"
