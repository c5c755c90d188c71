#!/usr/bin/env bash
# The Debian package: refused without a real exam server address; built with one, it unpacks
# into a throw-away root (dpkg -x) with the executable, the desktop entry, the icons at their
# sizes and the AppStream metadata, declares runtime libraries apt can resolve, was built
# without the self-update check, and its executable starts under Xvfb and opens its window.
# `test-package.sh build` builds that package and stops (scripts/test.sh has it built while the
# browser journeys run; the test proper then finds the page and the host up to date).
set -euo pipefail
cd "$(dirname "$0")/.."

out=test-results/package
# The school's exam server the package is built for.
build_package() {
  rm -rf "$out"
  REACT_APP_SERVER=https://exam.school.example REACT_APP_SOCKET_SERVER=https://exam.school.example PACKAGE_OUT=$out \
    scripts/package.sh
}
if [ "${1:-}" = build ]; then
  build_package
  exit 0
fi

fail() {
  echo "package test: $*" >&2
  exit 1
}

echo "package test: the loopback default is refused"
if refused=$(env -u REACT_APP_SERVER -u REACT_APP_SOCKET_SERVER scripts/package.sh 2>&1); then
  fail "a package was built for the loopback reference server"
fi
grep -qF 'REACT_APP_SERVER is "http://127.0.0.1:4000": the loopback reference server' <<<"$refused" ||
  fail "no clear message for the loopback address: $refused"

echo "package test: a plain http exam server is refused unless the build says it is meant"
if refused=$(REACT_APP_SERVER=http://exam.school.example REACT_APP_SOCKET_SERVER=https://exam.school.example \
  node scripts/check-package-settings.mjs 2>&1); then
  fail "a package was allowed for a plain http exam server"
fi
grep -qF 'REACT_APP_SERVER is "http://exam.school.example": plain http' <<<"$refused" ||
  fail "no clear message for the http address: $refused"
REACT_APP_SERVER=http://exam.school.example REACT_APP_SOCKET_SERVER=http://exam.school.example \
  ZAMA_PACKAGE_ALLOW_HTTP_SERVER=1 node scripts/check-package-settings.mjs >/dev/null ||
  fail "ZAMA_PACKAGE_ALLOW_HTTP_SERVER=1 did not allow a plain http exam server"

build_package
deb=$(ls "$out"/zama-cbt_*.deb)

work=$(mktemp -d)
. scripts/xsession.sh
trap 'stop_started; rm -rf "$work"' EXIT

echo "package test: contents of $deb"
root=$work/root
dpkg-deb -x "$deb" "$root"
[ "$(dpkg-deb -f "$deb" Package)" = zama-cbt ] || fail "the package is not named zama-cbt"
version=$(node -p 'require("./package.json").version')
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not package.json's $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libsoup-3.0-0 libsodium23 libbrotli1; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null || fail "apt cannot resolve the package's dependencies"

[ -x "$root/usr/bin/zama-cbt" ] || fail "no executable /usr/bin/zama-cbt"
desktop=$root/usr/share/applications/velmo.tutovakivra.cbt.desktop
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Exec=zama-cbt' "$desktop" || fail "the desktop entry does not start zama-cbt"
grep -qx 'Icon=velmo.tutovakivra.cbt' "$desktop" || fail "the desktop entry names another icon"
for size in 16 24 32 48 64 128 256 512; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/velmo.tutovakivra.cbt.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon has another size"
done
metainfo=$root/usr/share/metainfo/velmo.tutovakivra.cbt.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metadata"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "the AppStream metadata does not validate: $(cat "$work/appstream.log")"
grep -qE 'ZAMA_SELF_UPDATE=0([^0-9]|$)' host/build-package/compile_commands.json ||
  fail "the package was built with the self-update check on"

echo "package test: the packaged executable starts under Xvfb"
start_xvfb 1280x800x24 "$work" || fail "no X server for the executable"
start_session_bus "$work" || fail "no session bus for the executable"
XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config \
  "$root/usr/bin/zama-cbt" >"$work/app.log" 2>&1 &
app=$!
started+=($app)
window=""
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null | awk '/"ZAMA CBT"/ {print $1; exit}')
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || fail "the executable stopped: $(tail -n 20 "$work/app.log")"
  sleep 0.2
done
[ -n "$window" ] || fail "no window \"ZAMA CBT\" within 30 s: $(tail -n 20 "$work/app.log")"
# The desktop entry's StartupWMClass is what a dock matches the window by.
class=$(xprop -id "$window" WM_CLASS)
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
grep -qF "\"$wm_class\"" <<<"$class" || fail "the window's $class does not match StartupWMClass=$wm_class"
sleep 2
kill -0 "$app" 2>/dev/null || fail "the executable stopped after opening its window: $(tail -n 20 "$work/app.log")"
echo "package test: passed ($deb)"
