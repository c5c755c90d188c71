#!/usr/bin/env bash
# Host end-to-end tests: builds a test-only host that lets WebKitWebDriver drive it (with its
# update feed on loopback and the test key), and a release of the next version, then runs
# e2e/host against the real window under Xvfb and openbox. Leaves screenshots of the window in
# test-results/host-e2e/. Arguments go to vitest (a test file, for example).
set -euo pipefail
cd "$(dirname "$0")/.."

port_free() { node -e 'require("net").createServer().once("error",()=>process.exit(1)).listen(+process.argv[1],"127.0.0.1",function(){this.close()})' "$1"; }

# The page compiled into the test host talks to an exam server on this loopback port, one per
# checkout so that checkouts side by side never meet; the window tests start theirs there.
server_port=$((20000 + $(printf '%s' "$PWD" | cksum | cut -d' ' -f1) % 20000))
if ! port_free "$server_port"; then
  echo "host-e2e: port $server_port (the test page's exam server) is in use" >&2
  exit 1
fi
PAGE_OUT_DIR=dist-e2e-host REACT_APP_SERVER="http://127.0.0.1:$server_port" \
  REACT_APP_SOCKET_SERVER="http://127.0.0.1:$server_port" scripts/build-page.sh
dir=host/build-e2e
mkdir -p "$dir"

# The update feed of the test build is compiled in, so its loopback port is chosen once per build
# folder and chosen again only when something else holds it (which rebuilds one small file).
feed_port=$(cat "$dir/feed-port" 2>/dev/null || true)
if [ -z "$feed_port" ] || ! port_free "$feed_port"; then
  feed_port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
  echo "$feed_port" >"$dir/feed-port"
fi
# The update test installs what `make release` makes: this tree released as the next patch
# version, signed with the test key, its feed announcing the package on the loopback feed. The
# release is made in the test build's own folder (the same settings but for the version), which
# is then built again as this version: the copy the test installs and updates.
feed_url="http://127.0.0.1:$feed_port/releases/latest/download/latest.json"
test_key=host/tests/fixtures/update/test-key
automation_args="-DZAMA_TEST_AUTOMATION=ON -DZAMA_BUILD_TESTS=OFF"
version=$(node -p 'require("./package.json").version')
next=$(node -p 'const [a, b, c] = process.argv[1].split(/[.+-]/); `${a}.${b}.${+c + 1}`' "$version")
release_dir=$dir/release
rm -rf "$release_dir"
ZAMA_RELEASE_KEY=$test_key.key ZAMA_RELEASE_PUBKEY=$test_key.pub ZAMA_RELEASE_VERSION=$next \
  ZAMA_RELEASE_BASE_URL="http://127.0.0.1:$feed_port/releases/download/v$next" ZAMA_RELEASE_FEED_URL="$feed_url" \
  ZAMA_RELEASE_NOTES=e2e/host/release-notes.txt ZAMA_RELEASE_OUT="$release_dir" \
  RELEASE_PAGE_OUT_DIR=dist-e2e-host RELEASE_HOST_BUILD_DIR="$dir" RELEASE_HOST_BUILD_TYPE=Debug \
  RELEASE_HOST_CMAKE_ARGS="$automation_args" REACT_APP_SERVER="http://127.0.0.1:$server_port" \
  REACT_APP_SOCKET_SERVER="http://127.0.0.1:$server_port" scripts/release.sh
HOST_BUILD_DIR=$dir HOST_BUILD_TYPE=Debug HOST_DIST_DIR=dist-e2e-host HOST_CMAKE_ARGS="$automation_args -DZAMA_VERSION=
  -DZAMA_PACKAGE=OFF -DZAMA_SELF_UPDATE=ON -DZAMA_UPDATER_ENDPOINT=$feed_url -DZAMA_UPDATER_PUBKEY=$(base64 -w0 $test_key.pub)" \
  scripts/build-host.sh
# The same program without a key, as `make run` builds it: it must never ask the feed.
cmake --build "$dir" --target zama-cbt-keyless -- --no-print-directory

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server on a free display number, with a window manager so full screen is real.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# The host keeps its local storage under XDG_DATA_HOME; the driver passes its environment on.
port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" WebKitWebDriver --port="$port" >"$work/driver.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/status" >/dev/null && break; sleep 0.1; done

echo "host-e2e: display $DISPLAY, driver on port $port"
status=0
HOST_E2E_DRIVER_URL="http://127.0.0.1:$port" HOST_E2E_BINARY="$PWD/$dir/zama-cbt" HOST_E2E_SERVER_PORT="$server_port" \
  HOST_E2E_RELEASE_DIR="$PWD/$release_dir" HOST_E2E_FEED_PORT="$feed_port" HOST_E2E_KEYLESS_BINARY="$PWD/$dir/zama-cbt-keyless" \
  npx vitest run -c e2e/host/vitest.config.ts "$@" || status=$?
if [ $status -ne 0 ]; then
  echo "--- driver and host log" >&2
  tail -n 40 "$work/driver.log" >&2
fi
exit $status
