#!/usr/bin/env bash
# Host end-to-end tests: builds a test-only host that lets WebKitWebDriver drive it (with its
# update feed on loopback and the test key), and the same program as the next version, then runs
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
cmake -S host -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DZAMA_DIST_DIR="$PWD/dist-e2e-host" \
  -DZAMA_TEST_AUTOMATION=ON -DZAMA_BUILD_TESTS=OFF \
  -DZAMA_UPDATER_ENDPOINT="http://127.0.0.1:$feed_port/releases/latest/download/latest.json" \
  -DZAMA_UPDATER_PUBKEY="$(base64 -w0 host/tests/fixtures/update/test-key.pub)" >/dev/null
# The next version is the same objects linked with another version number: what an update installs.
cmake --build "$dir" -j"$(nproc)" --target zama-cbt zama-cbt-next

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
  HOST_E2E_NEXT_BINARY="$PWD/$dir/zama-cbt-next" HOST_E2E_FEED_PORT="$feed_port" \
  npx vitest run -c e2e/host/vitest.config.ts "$@" || status=$?
if [ $status -ne 0 ]; then
  echo "--- driver and host log" >&2
  tail -n 40 "$work/driver.log" >&2
fi
exit $status
