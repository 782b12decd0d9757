#!/usr/bin/env bash
# Pictures of the second hotel for the gallery, in a window (use Xvfb where there is no screen):
#   hotel2-arrival.png        the first hotel won, Next tapped by the autoplay, the camera flying in
#   hotel2-full-wing.png      the arrival flight over the east wing with every room open
#   hotel2-complete-panel.png the second hotel complete: its panel with Next
# Usage: scripts/hotel2_shots.sh OUT_DIR [BIN]   (BIN: the game, default build/bin/lodgecraft)
# The saves are made by a headless autoplay game (seed 1, 60 game minutes: the first hotel won, the
# second with every room open) and a few values set in copies of it.
set -euo pipefail
out="${1:?usage: $0 OUT_DIR [BIN]}"
bin="${2:-build/bin/lodgecraft}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin" --headless --autoplay --game-minutes 60 --seed 1 --save "$work/played.db" --analytics none --no-ads >/dev/null 2>&1

# Sets KEY=VALUE pairs in a save (the store's table of keys and values).
set_values() {
  local save="$1"; shift
  python3 - "$save" "$@" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for pair in sys.argv[2:]:
    key, value = pair.split("=", 1)
    db.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES (?, ?)", (key, float(value) if "." in value else int(value)))
db.commit()
EOF
}

# The first hotel with everything bought, the player not yet moved on.
"$bin" --headless --frames 2 --save "$work/first-done.db" --analytics none --no-ads >/dev/null 2>&1
slots=()
for i in $(seq 0 10); do slots+=("Level_1_UnlockableSlot_$i=0"); done
set_values "$work/first-done.db" "${slots[@]}" PlayerCapabilityLevel=3 PlayerCapability=4 PlayerCleaningUpTimeLevel=4 \
  StaffCapabilityLevel=3 StaffCapability=4 StaffCleaningUpTimeLevel=4 FirstStaffHired=1 SecondStaffHired=1 ThirdStaffHired=1 \
  FourthStaffHired=1 FirstZonePassed=1 FirstRoomPassed=1 UpgradeDeskIntroduced=1 Money=800
"$bin" --autoplay --save "$work/first-done.db" --analytics none --no-ads --screenshot "$out/hotel2-arrival.png" --screenshot-after 7.5

# The played second hotel, its arrival not yet seen: the flight passes the east wing.
cp "$work/played.db" "$work/wing.db"
set_values "$work/wing.db" Level_2_FirstZonePassed=0
"$bin" --save "$work/wing.db" --analytics none --no-ads --screenshot "$out/hotel2-full-wing.png" --screenshot-after 1.9

# The played second hotel with everything bought: complete, the panel comes.
cp "$work/played.db" "$work/complete.db"
slots=()
for i in $(seq 0 19); do slots+=("Level_2_UnlockableSlot_$i=0"); done
set_values "$work/complete.db" "${slots[@]}" Level_2_PlayerCapabilityLevel=4 Level_2_PlayerCapability=5 \
  Level_2_PlayerCleaningUpTimeLevel=5 Level_2_StaffCapabilityLevel=4 Level_2_StaffCapability=5 Level_2_StaffCleaningUpTimeLevel=5 \
  Level_2_FirstStaffHired=1 Level_2_SecondStaffHired=1 Level_2_ThirdStaffHired=1 Level_2_FourthStaffHired=1
"$bin" --save "$work/complete.db" --analytics none --no-ads --screenshot "$out/hotel2-complete-panel.png" --screenshot-after 4.5
echo "written: $out/hotel2-arrival.png $out/hotel2-full-wing.png $out/hotel2-complete-panel.png"
