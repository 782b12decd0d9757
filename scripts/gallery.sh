#!/usr/bin/env bash
# Draws a fixed set of moments of the game into a folder with an index page, to look at after every
# visual change. Every picture comes from a fixed seed (and, for the finished hotel, a save made by a
# headless run), simulated headless up to two seconds before its moment and drawn from there, on
# the offscreen video driver (no display needed).
#
#   scripts/gallery.sh [OUT_DIR]      default OUT_DIR: build/gallery
#   LODGECRAFT_BIN=...                the game to run (default build/bin/lodgecraft)
#   GALLERY_JOBS=N                    pictures drawn at once (default 4)
#   GALLERY_ONLY="start lobby"        draw only these pictures (the short gallery of the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/gallery}"
bin="${LODGECRAFT_BIN:-build/bin/lodgecraft}"
jobs="${GALLERY_JOBS:-4}"
only="${GALLERY_ONLY:-}"
[ -x "$bin" ] || { echo "gallery: no game at $bin; build it first (scripts/build.sh release)" >&2; exit 2; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
common=(--no-ads --mute --analytics none --seed 1)

# name | width | height | game seconds | save (new or full) | input | caption
pictures=(
  "start|540|960|7|new|none|Start of a new game: the introduction has flown to the first room and back; the guide path leads there and the walk hint shows"
  "pay-first-room|540|960|7.6|new|play|Paying the first room: the notes fly from the carried stack into the spot, its price counts down"
  "group-led|540|960|21.2|new|play|A group led to a room: the couple follows the player in a line towards the free room"
  "couple-stay|540|960|600|new|play|A couple's stay: a pair in bed (top left) while the player collects beside the next room"
  "cleaning|540|960|37.5|new|play|A cleaning: the player sprays and sweeps the used room"
  "pile-collection|540|960|427|new|play|A full pile and its collection: the stacks fly onto the carried stack"
  "lobby|540|960|240|new|play|The lobby at four minutes: desk and queue, the first rooms, the guide arrow"
  "locked-zone|540|960|457.5|new|play|A locked zone: the player pays the wing's spot before its closed doorway"
  "upgrade-menu|540|960|325.85|new|play|The upgrade menu, open at the desk"
  "full-hotel|540|960|4|full|play|The full hotel with staff (a save after 40 headless minutes)"
  "landscape|1920|1080|4|full|play|Landscape 1920x1080: 21 m across at most, so the camera can follow the player to the side rooms inside the building"
  "narrow|400|1000|4|full|play|Narrow 400x1000: as much ground across as the phone, held inside the level"
)

wanted() { [ -z "$only" ] || [[ " $only " == *" $1 "* ]]; }

needFull=0
for p in "${pictures[@]}"; do
  IFS='|' read -r name _ _ _ save _ _ <<<"$p"
  if wanted "$name" && [ "$save" = full ]; then needFull=1; fi
done
start=$SECONDS
if [ "$needFull" = 1 ]; then
  # The finished hotel: 40 game minutes of autoplay headless (complete by minute 16-19).
  "$bin" --headless --autoplay --game-minutes 40 --save "$work/full.db" "${common[@]}" >/dev/null 2>"$work/full.log" ||
    { cat "$work/full.log" >&2; exit 1; }
fi

draw() {
  local name=$1 width=$2 height=$3 after=$4 save=$5 input=$6
  local savePath=":memory:" args=()
  if [ "$save" = full ]; then
    savePath="$work/$name.db"
    cp "$work/full.db" "$savePath"
  fi
  [ "$input" = play ] && args+=(--autoplay)
  if "$bin" --save "$savePath" --width "$width" --height "$height" --screenshot "$out/$name.png" --screenshot-after "$after" \
      "${common[@]}" "${args[@]}" >"$work/$name.log" 2>&1; then
    echo "gallery: $name.png"
  else
    echo "gallery: $name failed:" >&2
    tail -5 "$work/$name.log" >&2
    return 1
  fi
}

pids=()
for p in "${pictures[@]}"; do
  IFS='|' read -r name width height after save input _ <<<"$p"
  wanted "$name" || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  draw "$name" "$width" "$height" "$after" "$save" "$input" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

{
  echo '<!doctype html><html><head><meta charset="utf-8"><title>Lodgecraft gallery</title>'
  echo '<style>body{font-family:sans-serif;background:#222;color:#eee;margin:20px}figure{display:inline-block;vertical-align:top;margin:10px;max-width:560px}img{max-width:540px;max-height:960px;border:1px solid #555}figcaption{margin-top:6px}</style></head><body>'
  echo "<h1>Lodgecraft gallery</h1><p>$(date -u '+%Y-%m-%d %H:%M UTC'), $(git rev-parse --short HEAD 2>/dev/null || echo '?'), seed 1, $((SECONDS - start)) s.</p>"
  for p in "${pictures[@]}"; do
    IFS='|' read -r name width height after save input caption <<<"$p"
    wanted "$name" || continue
    [ -f "$out/$name.png" ] || continue
    echo "<figure><img src=\"$name.png\" alt=\"$name\"><figcaption><b>$name</b> ($width&times;$height, ${after} s, $save save, input $input): $caption</figcaption></figure>"
  done
  echo '</body></html>'
} >"$out/index.html"
echo "gallery: $out/index.html ($((SECONDS - start)) s)"
exit "$failed"
