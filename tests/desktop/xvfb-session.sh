#!/usr/bin/env bash
# Runs a command inside a fresh X session of its own: Xvfb on a free display and a system tray
# host, so desktop tests neither need nor touch the user's display. Everything started here is
# ended by its process id when the command finishes.
set -euo pipefail

work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "xvfb-session: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work"
export DBUS_SESSION_BUS_ADDRESS="disabled:"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

trayer --edge bottom --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)

"$@"
