#!/usr/bin/env bash
# Builds the Debian package a school installs: the page built for the school's exam server into
# dist-package/, the host in Release from it without the self-update check (the package manager
# updates a system install), then CPack. The exam server address is a build setting as for
# `make build` (REACT_APP_SERVER and REACT_APP_SOCKET_SERVER in the environment or .env); the
# loopback default is refused, and so is plain http unless ZAMA_PACKAGE_ALLOW_HTTP_SERVER=1. The
# package lands in build/package/ (or $PACKAGE_OUT).
set -euo pipefail
cd "$(dirname "$0")/.."

node scripts/check-package-settings.mjs
out=${PACKAGE_OUT:-build/package}
dir=host/build-package

PAGE_OUT_DIR=dist-package scripts/build-page.sh
HOST_BUILD_DIR=$dir HOST_BUILD_TYPE=Release HOST_DIST_DIR=dist-package \
  HOST_CMAKE_ARGS="-DZAMA_PACKAGE=ON" scripts/build-host.sh
rm -f "$dir"/zama-cbt_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
mkdir -p "$out"
deb=$(ls "$dir"/zama-cbt_*.deb)
cp "$deb" "$out/"
echo "package: $out/$(basename "$deb")"
