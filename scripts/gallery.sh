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

# name | width | height | game seconds | save | input | caption
# saves: new (a new game), full (the first hotel complete, not yet won), new2 (a new game in the
# second hotel, as after the first is won), wing2 (the second hotel played with its east wing full,
# its arrival flight not yet seen), done2 (the second hotel with everything bought).
pictures=(
  "start|540|960|7|new|none|Start of a new game: the introduction has flown to the first room and back; the guide path leads there and the walk hint shows"
  "pay-first-room|540|960|7.6|new|play|Paying the first room: the notes fly from the carried stack into the spot, its price counts down"
  "group-led|540|960|21.2|new|play|A group led to a room: the couple follows the player in a line towards the free room"
  "couple-stay|540|960|630|new|play|A stay: a family in bed in the room at the top right (under the settings button) while the player, carrying notes, passes a full pile by the family room (no moment of seed 1 was found with a couple in bed beside the player)"
  "cleaning|540|960|37.5|new|play|A cleaning: the player sprays and sweeps the used room"
  "pile-collection|540|960|445|new|play|A full pile: three stacks by the family room's door, its ring lit, while the player cleans the room for the next stay"
  "lobby|540|960|240|new|play|The lobby at four minutes: desk and queue, the first rooms, the guide arrow"
  "locked-zone|540|960|464|new|play|A locked zone: the player pays the wing's spot before its closed doorway"
  "upgrade-menu|540|960|418.3|new|play|The upgrade menu, open at the desk as the first staff member is hired"
  "full-hotel|540|960|4|full|play|The full hotel with staff (a save after 20 headless minutes: every room and wing open)"
  "landscape|1920|1080|4|full|play|Landscape 1920x1080: 21 m across at most, so the camera can follow the player to the side rooms inside the building"
  "narrow|400|1000|4|full|play|Narrow 400x1000: as much ground across as the phone, held inside the level"
  "hotel2-arrival|540|960|1.2|new2|play|The second hotel, Harbour Grand, on arrival: the camera flies over the east wing, the courtyard garden beside it"
  "hotel2-lobby|540|960|30|new2|play|The second hotel's lobby at half a minute: its lounge by the front wall clear of the rooms, the west wing's locked spot (1800) at its mouth, the player cleaning the first room"
  "hotel2-landscape|1920|1080|30|new2|play|The second hotel in landscape 1920x1080: near the player cleaning the first room, the compact lounge by the front wall, the view held inside the walls"
  "hotel2-full-wing|540|960|1.9|wing2|play|A full wing of the second hotel: its east wing with every room open (its arrival flight over a save after 30 headless minutes)"
  "hotel2-complete-panel|540|960|4.5|done2|none|The second hotel complete: the game-over panel with Next"
)

wanted() { [ -z "$only" ] || [[ " $only " == *" $1 "* ]]; }

needs() {
  local kind=$1 p name save
  for p in "${pictures[@]}"; do
    IFS='|' read -r name _ _ _ save _ _ <<<"$p"
    if wanted "$name" && [ "$save" = "$kind" ]; then return 0; fi
  done
  return 1
}

# Sets KEY=VALUE pairs in a save (the store's table of keys and values).
set_values() {
  local save="$1"; shift
  python3 - "$save" "$@" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for pair in sys.argv[2:]:
    key, value = pair.split("=", 1)
    db.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES (?, ?)", (key, int(value)))
db.commit()
EOF
}

start=$SECONDS
made=()
if needs full; then
  # The finished first hotel: 20 game minutes of autoplay headless (every room open by minute 18;
  # the hotel is won later, when its upgrades are at their maximum, and the game goes on to the next).
  "$bin" --headless --autoplay --game-minutes 20 --save "$work/full.db" "${common[@]}" >/dev/null 2>"$work/full.log" &
  made+=($!)
fi
if needs wing2 || needs done2; then
  # The second hotel played for 30 game minutes: its east wing full since minute 17.
  "$bin" --headless --autoplay --level 2 --game-minutes 30 --save "$work/played2.db" "${common[@]}" >/dev/null 2>"$work/played2.log" &
  made+=($!)
fi
for pid in "${made[@]}"; do wait "$pid" || { cat "$work"/*.log >&2; exit 1; }; done
if [ -f "$work/played2.db" ]; then
  # The arrival's flight passes the east wing first.
  cp "$work/played2.db" "$work/wing2.db"
  set_values "$work/wing2.db" Level_2_FirstZonePassed=0
  # Everything bought: the hotel is complete as it starts, and its panel comes (drawn without
  # autoplay, which would tap Next; the player of a played save has walked, so no walk hint).
  cp "$work/played2.db" "$work/done2.db"
  slots=()
  for i in $(seq 0 19); do slots+=("Level_2_UnlockableSlot_$i=0"); done
  set_values "$work/done2.db" "${slots[@]}" Level_2_PlayerCapabilityLevel=4 Level_2_PlayerCapability=5 \
    Level_2_PlayerCleaningUpTimeLevel=5 Level_2_StaffCapabilityLevel=4 Level_2_StaffCapability=5 Level_2_StaffCleaningUpTimeLevel=5 \
    Level_2_FirstStaffHired=1 Level_2_SecondStaffHired=1 Level_2_ThirdStaffHired=1 Level_2_FourthStaffHired=1 WalkHintDone=1
fi

draw() {
  local name=$1 width=$2 height=$3 after=$4 save=$5 input=$6
  local savePath=":memory:" args=()
  case "$save" in
    new) ;;
    new2) args+=(--level 2) ;;
    full) savePath="$work/$name.db"; cp "$work/full.db" "$savePath" ;;
    wing2|done2) savePath="$work/$name.db"; cp "$work/$save.db" "$savePath"; args+=(--level 2) ;;
  esac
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
