#!/usr/bin/env bash
# Builds the browser version and tests it: the unit tests and a headless game under node (its report
# equal to the native one), then the page in Debian's chromium through puppeteer-core (a headless
# game, touch steering, a reload that keeps the hotel, a frame compared with the native window).
# Needs the native release build (build/bin/lodgecraft). LC_SKIP_WEB=1 skips it with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${LC_SKIP_WEB:-0}" = 1 ]; then echo "test-web: skipped (LC_SKIP_WEB=1)"; exit 0; fi
native=build/bin/lodgecraft
[ -x "$native" ] || { echo "test-web: build the native release first (bash scripts/build.sh release)" >&2; exit 2; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
need=()
for p in chromium imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"; }; then
    echo "test-web: skipped: ${need[*]} cannot be installed here" >&2
    exit 0
  fi
fi
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "test-web: skipped: $tool is not installed" >&2; exit 0; }
done
web_log="$(mktemp)"
if ! bash scripts/build-web.sh >"$web_log" 2>&1; then
  tail -n 60 "$web_log" >&2
  echo "test-web: the browser build failed (the lines above are the end of its log)" >&2
  rm -f "$web_log"
  exit 1
fi
rm -f "$web_log"

echo "test-web: unit tests under node"
node --no-experimental-fetch build-web/bin/test_web_units.js --gtest_brief=1

echo "test-web: a headless game under node against the native one"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
node --no-experimental-fetch build-web/bin/lodgecraft-node.js --headless --autoplay --game-minutes 3 --seed 5 --save :memory: \
  --report "$out/node.json" 2>/dev/null
"$native" --headless --autoplay --game-minutes 3 --seed 5 --save :memory: --report "$out/native.json" 2>/dev/null
cmp "$out/node.json" "$out/native.json" || { echo "test-web: the node report differs from the native one" >&2; exit 1; }

wasm=$(gzip -9 -c build-web/bin/lodgecraft.wasm | wc -c)
data=$(gzip -9 -c build-web/bin/lodgecraft.data | wc -c)
js=$(gzip -9 -c build-web/bin/lodgecraft.js | wc -c)
total=$((wasm + data + js))
echo "test-web: the page downloads $((total / 1024)) KiB gzip (wasm $((wasm / 1024)), data $((data / 1024)), js $((js / 1024)))"
[ "$total" -le $((8 * 1024 * 1024)) ] || { echo "test-web: the page is over 8 MB gzip" >&2; exit 1; }

echo "test-web: the page in chromium"
modules="${XDG_CACHE_HOME:-$HOME/.cache}/lodgecraft/web-test-node"
mkdir -p "$modules"
cp tests/web/package.json tests/web/package-lock.json "$modules/"
if ! cmp -s tests/web/package-lock.json "$modules/.installed-lock" 2>/dev/null; then
  (cd "$modules" && npm ci --no-audit --no-fund --silent)
  cp tests/web/package-lock.json "$modules/.installed-lock"
fi
cp tests/web/browser_test.mjs "$modules/"
node "$modules/browser_test.mjs" "$PWD/build-web/bin" "$PWD/$native" "${LC_WEB_SHOTS:-$out/shots}"
