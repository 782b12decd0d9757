#!/usr/bin/env bash
# Records the window session kept as the replay test's fixture: the game in a window under Xvfb,
# played with real input from xdotool (a drag along the introduction's path to the first room's
# spot, standing on it until it is paid, key steering, a pause), quit with SIGTERM as a terminal
# would, then replayed headless to check that it reproduces its report.
#   bash scripts/record-replay-fixture.sh [DISPLAY-NUMBER] [OUT]
# Re-record it when the level, the tuning or the game's behaviour changes on purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
display="${1:-66}"
out="${2:-tests/app/replay/fixtures/window_session.jsonl}"
bin="${LC_BIN_DIR:-build/bin}/lodgecraft"
work="$(mktemp -d)"
trap 'kill "$game" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb ":$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=":$display"
"$bin" --save :memory: --mute --seed 1 --record "$work/session.jsonl" --report "$work/played.json" >"$work/game.log" 2>&1 &
game=$!
window=""
for _ in $(seq 1 50); do
  window="$(xdotool search --name Lodgecraft 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "no game window appeared" >&2; cat "$work/game.log" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$((X + 270)) cy=$((Y + 500))

sleep 14     # the introduction shows the hotel, then hands the player over
drag() {  # drag from the middle by dx per step, hold, let go
  local dx=$1 steps=$2 hold=$3
  xdotool mousemove "$cx" "$cy" mousedown 1
  for i in $(seq 1 "$steps"); do xdotool mousemove $((cx + i * dx)) "$cy"; sleep 0.02; done
  sleep "$hold"
  xdotool mouseup 1
}
drag -8 10 2.0   # along the guide path to the left, onto the first room's spot
sleep 0.3
sleep 5          # standing on it pays the room
xdotool keydown d; sleep 0.8; xdotool keyup d
xdotool keydown s; sleep 1.0; xdotool keyup s
sleep 0.3
xdotool key Escape; sleep 1.2; xdotool key Escape   # pause and play on
sleep 0.5
xdotool keydown w; sleep 0.7; xdotool keyup w
sleep 1
kill -TERM "$game"
wait "$game" || true   # a signal ends the game with 128 + its number once the save is written

"$bin" --replay "$work/session.jsonl" --headless --report "$work/replayed.json"
mkdir -p "$(dirname "$out")"
cp "$work/session.jsonl" "$out"
echo "recorded $(wc -l <"$out") lines to $out"
