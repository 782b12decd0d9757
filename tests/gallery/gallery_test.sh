#!/usr/bin/env bash
# A short gallery (two of its pictures) drawn by scripts/gallery.sh: the pictures and the index page.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
LODGECRAFT_BIN="$build/bin/lodgecraft" GALLERY_ONLY="start lobby" bash "$here/scripts/gallery.sh" "$out"
for name in start lobby; do
  [ -s "$out/$name.png" ] || { echo "no $name.png"; exit 1; }
  grep -q "src=\"$name.png\"" "$out/index.html" || { echo "index.html does not show $name.png"; exit 1; }
done
[ "$(ls "$out"/*.png | wc -l)" = 2 ] || { echo "GALLERY_ONLY drew other pictures too"; exit 1; }
echo "short gallery: ok"
