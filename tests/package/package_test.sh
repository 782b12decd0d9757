#!/usr/bin/env bash
# The installed game runs from wherever its tree is moved, with its own data, and the Debian package
# holds that tree. Usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Install, then move the tree: nothing may point back at the build or the sources.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/lodgecraft >/dev/null
mv "$work/stage/opt/lodgecraft" "$work/moved"
game="$work/moved/bin/lodgecraft"
for f in share/lodgecraft/assets/levels/level1.json share/applications/lodgecraft.desktop \
         share/icons/hicolor/scalable/apps/lodgecraft.svg share/metainfo/com.lodgecraft.Lodgecraft.metainfo.xml; do
  [ -f "$work/moved/$f" ] || fail "the install has no $f"
done
"$game" --version | grep -q '^lodgecraft [0-9]' || fail "--version prints no version"

cd "$work"
unset LODGECRAFT_ASSETS
"$game" --headless --frames 120 --save :memory: --report "$work/r.json" || fail "the moved install does not run"
grep -q '"frames": [0-9]' "$work/r.json" || fail "the moved install wrote no report of its run"
# The window and sound module is found from the executable's own place, and only a window loads it.
[ -f "$work/moved/lib/lodgecraft/liblodgecraft_sdl.so" ] || fail "the install has no lib/lodgecraft/liblodgecraft_sdl.so"
if ldd "$game" | grep -qiE 'libSDL2|libasound|libpulse|libX11|libwayland|libepoxy|libfontconfig'; then
  fail "the game links window or sound libraries: $(ldd "$game" | grep -iE 'sdl|asound|pulse|x11|wayland|epoxy|fontconfig')"
fi
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --frames 3 --save :memory: --no-ads >"$work/window.txt" 2>&1 ||
  { cat "$work/window.txt" >&2; fail "the moved install opens no window"; }

# It reads the installed data, not the sources': a broken installed record is what it refuses.
echo '{' > "$work/moved/share/lodgecraft/assets/config/game_configs.json"
if "$game" --headless --frames 1 --save :memory: 2>"$work/err.txt"; then fail "a broken installed record was not read"; fi
grep -q "$work/moved/share/lodgecraft/assets" "$work/err.txt" || fail "the refusal does not name the installed file: $(cat "$work/err.txt")"

desktop-file-validate "$work/moved/share/applications/lodgecraft.desktop" || fail "the .desktop file is not valid"
appstreamcli validate --no-net --explain "$work/moved/share/metainfo/com.lodgecraft.Lodgecraft.metainfo.xml" >"$work/as.txt" 2>&1 ||
  { cat "$work/as.txt" >&2; fail "the AppStream metadata is not valid"; }

# The Debian package: the same tree under /usr, with its library dependencies named.
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.txt" 2>&1) || fail "cpack could not make the .deb"
deb="$(ls "$work"/deb/lodgecraft_*.deb)"
dpkg-deb -c "$deb" >"$work/contents.txt"
grep -q './usr/bin/lodgecraft$' "$work/contents.txt" || fail "the .deb has no /usr/bin/lodgecraft"
grep -q './usr/share/lodgecraft/assets/levels/level1.json$' "$work/contents.txt" || fail "the .deb has no level"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2 libsqlite3 libbullet fonts-dejavu-core; do
  case "$depends" in *"$lib"*) ;; *) fail "the .deb does not depend on $lib: $depends" ;; esac
done
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/lodgecraft" --headless --frames 60 --save :memory: || fail "the packaged game does not run"
grep -q './usr/lib/lodgecraft/liblodgecraft_sdl.so$' "$work/contents.txt" || fail "the .deb has no window module"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$work/root/usr/bin/lodgecraft" --frames 3 --save :memory: --no-ads >/dev/null 2>&1 ||
  fail "the packaged game opens no window"
echo "package ok: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
