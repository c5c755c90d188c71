# A private X session for the scripts that show a window without a display of their own (the
# window tests' lanes, the package test, `make run` without a display). Sourced, not run:
#
#   . scripts/xsession.sh
#   trap 'stop_started; rm -rf "$work"' EXIT
#   start_xvfb 1600x1000x24 "$work"   # Xvfb on a free display number; DISPLAY exported
#   start_openbox "$work"             # a window manager, so full screen is real
#   start_session_bus "$work"         # a D-Bus session bus; DBUS_SESSION_BUS_ADDRESS exported
#
# Everything started here (and whatever the caller adds to `started`) is stopped by
# stop_started, newest first. Logs go to the given folder (xvfb.log, openbox.log, bus.log).

started=()

# Stops every process in `started`, newest first, and waits for each.
stop_started() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill "${started[i]}" 2>/dev/null || true; done
  for i in "${started[@]}"; do wait "$i" 2>/dev/null || true; done
  started=()
}

# written_by_last <file>: waits (30 s at most, for a busy machine) until the process started last
# has written <file>; fails as soon as that process has ended without writing it.
written_by_last() {
  local file=$1
  for _ in $(seq 300); do
    [ -s "$file" ] && return 0
    kill -0 "${started[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$file" ]
}

# start_xvfb <width>x<height>x<depth> <folder>: Xvfb picks a free display number itself and
# writes it once it accepts clients. Both waits end as soon as the server or manager is there;
# the 30 s allowed are for a machine busy with other work.
start_xvfb() {
  local screen=$1 folder=$2
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
  started+=($!)
  if ! written_by_last "$folder/display"; then
    echo "Xvfb did not start: $(tail -n 20 "$folder/xvfb.log")" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$folder/display")"
  export DISPLAY
}

# start_openbox <folder>: openbox on $DISPLAY, waited for until it has taken the screen.
start_openbox() {
  local folder=$1
  openbox --sm-disable >"$folder/openbox.log" 2>&1 &
  started+=($!)
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "${started[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not take the screen $DISPLAY: $(tail -n 20 "$folder/openbox.log")" >&2
  return 1
}

# start_session_bus <folder>: a D-Bus session bus for the windows of this session, stopped with
# the rest. A window started without one has GLib autolaunch a bus (`dbus-launch --autolaunch`,
# its daemon left to init and never stopped): on a machine that runs the tests often they pile up
# until the user's inotify instances run out. Everything the bus starts on demand (the
# accessibility bus's launcher, which a window asks for, and what that launcher starts) ends with
# it. One bus for the whole session, so a window and a screen reader reading its tree (the window
# tests' e2e/host/a11yBus.ts) meet on the same accessibility bus.
start_session_bus() {
  local folder=$1
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$folder/bus" 2>"$folder/bus.log" &
  started+=($!)
  if ! written_by_last "$folder/bus"; then
    echo "no session bus: $(tail -n 20 "$folder/bus.log")" >&2
    return 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$folder/bus")
  export DBUS_SESSION_BUS_ADDRESS
}
