#!/usr/bin/env bash
# The program shows its status item in the tray, its menu opens on a right click, and choosing
# "Quit" (the last item) ends the program with status 0. Run inside xvfb-session.sh.
set -euo pipefail
tarvel=$1

source "$(dirname "$0")/common.sh"

# Prints the geometry of the program's windows, one "x y w h" line each.
windows() {
  for w in $(xdotool search --classname tarvel 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null | tr '\n' ' ' |
      sed -E 's/.*X=([0-9]+) Y=([0-9]+) WIDTH=([0-9]+) HEIGHT=([0-9]+).*/\1 \2 \3 \4/'
    echo
  done | grep -v '^$' || true
}

has_windows() { [ "$(windows | wc -l)" -ge "$1" ]; }

HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$tarvel" >"$home/agent.log" 2>&1 &
pid=$!

wait_for has_windows 1 || fail "no status item appeared in the tray"
sleep 0.5 # the panel opens at the first start too: the status item is the smallest window
read -r x y w h < <(windows | awk '{ print $3 * $4, $0 }' | sort -n | head -n 1 | cut -d' ' -f2-)
before=$(windows | wc -l)
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
wait_for has_windows $((before + 1)) || fail "the status menu did not open"
xdotool key Up Return

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Quit did not end the program"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "tray_quit: the status item's Quit ended the program cleanly"
