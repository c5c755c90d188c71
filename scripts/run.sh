#!/usr/bin/env bash
# Starts the reference exam server on 127.0.0.1:4000 and the ZAMA CBT window (host/build).
# Without a display it runs the window under Xvfb with openbox (and a session bus) and says so.
# The exam server is stopped when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."

app=${ZAMA_APP:-host/build/zama-cbt}
[ -x "$app" ] || { echo "run: $app is missing; build it with 'make build'" >&2; exit 1; }

. scripts/xsession.sh
x_folder=$(mktemp -d)
trap 'stop_started; rm -rf "$x_folder"' EXIT
trap 'exit 130' INT TERM

port=4000
server_up() { curl -sf -o /dev/null "http://127.0.0.1:$port/healthz"; }

if [ ! -f exam-server/src/main.js ]; then
  echo "run: exam-server/src/main.js is not there yet; no exam server started (the app expects one on http://127.0.0.1:$port)"
elif server_up; then
  echo "run: an exam server already answers on http://127.0.0.1:$port; using it"
  echo "run: its invigilator's console (with its own admin token): http://127.0.0.1:$port/invigilate"
else
  token=$(node -e 'console.log(require("crypto").randomBytes(24).toString("hex"))')
  data=${XDG_DATA_HOME:-$HOME/.local/share}/zama-cbt-exam-server
  mkdir -p "$data"
  echo "run: starting the reference exam server on http://127.0.0.1:$port (data in $data)"
  echo "run: invigilator admin token for this run: $token"
  echo "run: invigilator's console: http://127.0.0.1:$port/invigilate (sign in with that token)"
  EXAM_SERVER_PORT=$port EXAM_SERVER_ADMIN_TOKEN=$token node exam-server/src/main.js &
  started+=($!)
  for _ in $(seq 150); do
    server_up && break
    kill -0 "${started[-1]}" 2>/dev/null || { echo "run: the exam server stopped during start-up" >&2; exit 1; }
    sleep 0.2
  done
  server_up || { echo "run: the exam server did not answer within 30 s" >&2; exit 1; }
fi

if [ -z "${DISPLAY:-}" ]; then
  start_xvfb 1600x1000x24 "$x_folder"
  start_openbox "$x_folder"
  # Without a bus of its own the window would have one autolaunched, left running after it.
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || start_session_bus "$x_folder"
  echo "run: no display found, so the window runs on a virtual screen (Xvfb $DISPLAY, 1600x1000, openbox)."
  echo "run: see it with: DISPLAY=$DISPLAY import -window root screenshot.png"
fi

echo "run: starting ZAMA CBT ($app)"
status=0
"$app" "$@" || status=$?
echo "run: ZAMA CBT exited with status $status"
exit $status
