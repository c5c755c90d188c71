#!/usr/bin/env bash
# Installs everything the build, the app and the tests need on Debian 12.
# Idempotent: a second run checks and returns quickly.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev
  libbrotli-dev libsodium-dev nlohmann-json3-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth openbox dbus-x11 webkit2gtk-driver
  chromium minisign imagemagick
  desktop-file-utils appstream
  fonts-dejavu-core clang-format x11-apps xdotool libxtst-dev
  at-spi2-core python3-pyatspi
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node packages from the committed lockfile; skipped when the lockfile has not changed since the
# last install. The packages are unpacked first and their install scripts (the native SQLite module
# the exam server is built with, which compiles for about a minute) run as a second step, which
# `deps.sh packages` leaves out: the lint checks need the packages alone.
want=$(sha256sum package-lock.json | cut -d' ' -f1)
unpacked=node_modules/.deps-stamp
built=node_modules/.deps-built-stamp
if [ ! -f "$unpacked" ] || [ "$(cat "$unpacked")" != "$want" ]; then
  npm ci --no-audit --no-fund --ignore-scripts
  echo "$want" > "$unpacked"
fi
[ "${1:-}" = "packages" ] && exit 0
if [ ! -f "$built" ] || [ "$(cat "$built")" != "$want" ]; then
  npm rebuild
  echo "$want" > "$built"
fi
