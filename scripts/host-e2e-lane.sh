#!/usr/bin/env bash
# One lane of the window tests (started by scripts/test-host-e2e.sh): a private X server with a
# window manager, a session bus and a WebKitWebDriver, then test files taken one at a time from
# the shared queue until it is empty. Each file's output is printed whole when the file ends; its
# name goes to the failed list when it fails. Lanes run side by side, each in a network namespace
# of its own where there is one, so every lane's exam server and update feed take the ports the
# test build was compiled for without meeting another lane's.
#   host-e2e-lane.sh <lane number> <queue folder>
set -euo pipefail
cd "$(dirname "$0")/.."
lane=$1
queue=$2

# In a fresh network namespace loopback starts down.
if [ "${HOST_E2E_OWN_NETWORK:-}" = 1 ]; then ip link set lo up; fi

work=$(mktemp -d)
. scripts/xsession.sh
trap 'stop_started; rm -rf "$work"' EXIT
start_xvfb 1600x1000x24 "$work"
start_openbox "$work"
# Every window of the lane, and the screen-reader test's reader, on the lane's session bus. The
# accessibility bus it starts puts its socket under the cache folder, named by the display only:
# lanes in network namespaces of their own may all be display :0, so each keeps its own folder.
export XDG_CACHE_HOME="$work/cache"
start_session_bus "$work"

# The host keeps its local storage under XDG_DATA_HOME; the driver passes its environment on.
port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" WebKitWebDriver --port="$port" >"$work/driver.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/status" >/dev/null && break; sleep 0.1; done
export HOST_E2E_DRIVER_URL="http://127.0.0.1:$port"

# The next file of the queue (its files are numbered in the order to run), taken under a lock.
take() {
  (
    flock 9
    next=$(find "$queue/todo" -type f | LC_ALL=C sort | sed -n 1p)
    [ -n "$next" ] || exit 1
    cat "$next"
    rm "$next"
  ) 9>"$queue/lock"
}

# A lane after the first takes a file only while the machine has a core to spare for it (the
# last minute's load average below the number of cores, or HOST_E2E_LANE_LOAD): on a busy machine
# two windows side by side only slow each other past their waits, and the first lane goes on alone.
most=${HOST_E2E_LANE_LOAD:-$(nproc)}
room() {
  [ "$lane" -eq 1 ] && return 0
  while [ -n "$(find "$queue/todo" -type f)" ]; do
    awk -v most="$most" '{ exit !($1 < most) }' /proc/loadavg && return 0
    sleep 5
  done
  return 1
}

while room && file=$(take); do
  log=$work/run.log
  file_began=$SECONDS
  status=0
  read -ra args <<<"$file" # a file, or the arguments test-host-e2e.sh was given
  npx vitest run -c e2e/host/vitest.config.ts "${args[@]}" >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    {
      echo "--- driver log (lane $lane)"
      tail -n 40 "$work/driver.log"
    } >>"$log"
    echo "$file" >>"$queue/failed"
  fi
  echo "$((SECONDS - file_began)) $file" >>"$queue/times"
  (
    flock 9
    echo "== host-e2e lane $lane (display $DISPLAY): $file, $((SECONDS - file_began)) s, exit $status"
    cat "$log"
  ) 9>"$queue/print"
done
