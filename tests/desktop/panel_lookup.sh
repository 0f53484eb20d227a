#!/usr/bin/env bash
# As a new user starts it: the panel opens by itself with the demo group, a term typed into its
# search field gives results (told by the program's log), and a screenshot of the panel is
# saved to the path given. Run inside xvfb-session.sh. The panel is the window titled
# "Tarvel | …"; the status item may be named "Tarvel" too.
set -euo pipefail
tarvel=$1
shot=$2

source "$(dirname "$0")/common.sh"

# The panel takes the typing focus through the window manager; the compositor blends it.
start_window_manager
xcompmgr >"$home/xcompmgr.log" 2>&1 &
pids+=($!)

HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_LOGGING_RULES="tarvel.agent.debug=true" \
  "$tarvel" >"$home/agent.log" 2>&1 &
pid=$!

panel=
for _ in $(seq 100); do
  panel=$(xdotool search --onlyvisible --name '^Tarvel \|' 2>/dev/null | head -n 1 || true)
  [ -n "$panel" ] && break
  sleep 0.1
done
[ -n "$panel" ] || fail "the panel did not open at the first start"

# Keys typed before the window manager has given the panel the focus go elsewhere: type again
# until the panel has them.
found=
for _ in 1 2 3 4 5; do
  xdotool windowactivate --sync "$panel" 2>/dev/null || xdotool windowfocus --sync "$panel"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "file"
  for _ in $(seq 30); do
    found=$(grep -o 'look-up "file" in mode 0 gave [0-9]* results' "$home/agent.log" | tail -n 1 || true)
    [ -n "$found" ] && break 2
    sleep 0.1
  done
done
[ -n "$found" ] || fail "typing \"file\" gave no look-up"
count=$(echo "$found" | grep -o 'gave [0-9]*' | grep -o '[0-9]*')
[ "$count" -gt 0 ] || fail "\"file\" found nothing in the demo memory"

sleep 0.5 # the results drawn
eval "$(xdotool getwindowgeometry --shell "$panel")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
[ -s "$shot" ] || fail "no screenshot was written"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "panel_lookup: \"file\" gave $count results; the panel is in $shot"
