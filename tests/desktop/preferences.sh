#!/usr/bin/env bash
# Preferences from the status menu, as a user opens them: the window shows the General pane,
# and, with the last pane set to "TMX files", that pane; a screenshot of each is saved into the
# folder given. Run inside xvfb-session.sh.
set -euo pipefail
tarvel=$1
shots=$2

home=$(mktemp -d)
pids=()
pid=
cleanup() {
  for p in "${pids[@]}" $pid; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}" $pid; do wait "$p" 2>/dev/null || true; done
  rm -rf "$home" || true
}
trap cleanup EXIT

fail() { echo "preferences: $*" >&2; cat "$home/log" >&2 || true; exit 1; }

wait_for() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# The program's windows, "id area" each, smallest first: the status item is the smallest.
windows_by_size() {
  for w in $(xdotool search --onlyvisible --classname tarvel 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    echo "$w $((WIDTH * HEIGHT))"
  done | sort -k2 -n
}
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
named_window_exists() { [ -n "$(window_named "$1")" ]; }
tray_icon_exists() { [ -n "$(windows_by_size | head -n 1)" ]; }

openbox --sm-disable >"$home/openbox.out" 2>&1 &
pids+=($!)

shoot_pane() { # pane name, settings JSON
  mkdir -p "$home/config/Tarvel"
  echo "$2" >"$home/config/Tarvel/Tarvel.json"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" DBUS_SESSION_BUS_ADDRESS=disabled: \
    "$tarvel" >"$home/log" 2>&1 &
  pid=$!
  wait_for tray_icon_exists || fail "no status item appeared"
  sleep 0.3
  read -r icon _ < <(windows_by_size | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  sleep 0.5
  xdotool key Down Down Down Return # show panel, about, preferences
  local title="Tarvel preferences: $1"
  wait_for named_window_exists "$title" || fail "the window \"$title\" did not open"
  sleep 0.5
  local window
  window=$(window_named "$title")
  local file="$shots/preferences-$(echo "$1" | tr ' A-Z' '-a-z').png"
  import -window "$window" "$file"
  [ -s "$file" ] || fail "no screenshot of the pane \"$1\""
  kill -TERM "$pid"
  wait "$pid" || fail "the program did not end cleanly"
  pid=
}

shoot_pane "General" '{"openTMXPanelOnLaunch": false}'
shoot_pane "TMX files" '{"openTMXPanelOnLaunch": false, "org.tarvel.Tarvel_Preferences_Last_Pane_Defaults_Key": "TMX files"}'
echo "preferences: screenshots of both panes are in $shots"
