#!/usr/bin/env bash
# Preferences from the status menu, as a user opens them: the window shows the General pane,
# and, with the last pane set to "TMX files", that pane; a screenshot of each, and of the About
# box, is saved into the folder given. The always-on-top panel, open beside them, stays below
# the preferences and the About box while they show, and floats again after. Run inside
# xvfb-session.sh.
set -euo pipefail
tarvel=$1
shots=$2

source "$(dirname "$0")/common.sh"

# The program's windows, "id area" each, smallest first: the status item is the smallest.
windows_by_size() {
  for w in $(xdotool search --onlyvisible --classname tarvel 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    echo "$w $((WIDTH * HEIGHT))"
  done | sort -k2 -n
}
# || true: head ends xdotool early when several windows match, which pipefail takes for a failure
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }
named_window_exists() { [ -n "$(window_named "$1")" ]; }
tray_icon_exists() { [ -n "$(windows_by_size | head -n 1)" ]; }
panel_window() { window_named '^Tarvel \|'; }
panel_floats() { xprop -id "$(panel_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
panel_below() { ! panel_floats; }

# Whether the window manager stacks window $1 above window $2 (its list runs bottom to top).
stacked_above() {
  local i=0 upper= lower=
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
    [ $((w)) -eq "$1" ] && upper=$i
    [ $((w)) -eq "$2" ] && lower=$i
    i=$((i + 1))
  done
  [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ]
}

start_window_manager

open_from_menu() { # settings JSON, the menu entry's position; leaves the program running as $pid
  mkdir -p "$home/config/Tarvel"
  echo "$1" >"$home/config/Tarvel/Tarvel.json"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" DBUS_SESSION_BUS_ADDRESS=disabled: \
    QT_LOGGING_RULES="tarvel.agent.debug=true" "$tarvel" >"$home/agent.log" 2>&1 &
  pid=$!
  wait_for tray_icon_exists || fail "no status item appeared"
  sleep 0.3
  read -r icon _ < <(windows_by_size | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  sleep 0.5
  for _ in $(seq "$2"); do xdotool key Down; done # show panel, about, preferences
  xdotool key Return
}
open_preferences() { open_from_menu "$1" 3; }

quit_program() {
  kill -TERM "$pid"
  wait "$pid" || fail "the program did not end cleanly"
  pid=
}

shoot_pane() { # pane name, settings JSON
  open_preferences "$2"
  local title="Tarvel preferences: $1"
  wait_for named_window_exists "$title" || fail "the window \"$title\" did not open"
  sleep 0.5
  if [ -n "$(panel_window)" ]; then
    panel_below || fail "the panel stayed always on top while the preferences showed"
    stacked_above "$(window_named "$title")" "$(panel_window)" || fail "the panel covers the preferences"
  fi
  local file="$shots/preferences-$(echo "$1" | tr ' A-Z' '-a-z').png"
  import -window "$(window_named "$title")" "$file"
  [ -s "$file" ] || fail "no screenshot of the pane \"$1\""
  quit_program
}

shoot_pane "General" '{"openTMXPanelOnLaunch": true}'
shoot_pane "TMX files" '{"openTMXPanelOnLaunch": false, "org.tarvel.Tarvel_Preferences_Last_Pane_Defaults_Key": "TMX files"}'

# The About box in the desktop's own theme, above the panel; the panel floats again after it.
open_from_menu '{"openTMXPanelOnLaunch": true}' 2
wait_for named_window_exists "About Tarvel" || fail "the About box did not open"
sleep 0.5
about=$(window_named "About Tarvel")
import -window "$about" "$shots/about.png"
[ -s "$shots/about.png" ] || fail "no screenshot of the About box"
stacked_above "$about" "$(panel_window)" || fail "the panel covers the About box"
xdotool windowactivate --sync "$about"
xdotool key Return
wait_for panel_floats || fail "the panel did not float again after the About box closed"
quit_program

# A term hot key set by pressing it works once the window closes.
open_preferences '{"openTMXPanelOnLaunch": false}'
wait_for named_window_exists "Tarvel preferences: General" || fail "the preferences did not open"
prefs=$(window_named "Tarvel preferences: General")
xdotool windowactivate --sync "$prefs"
sleep 0.3
xdotool key space # the term hot key's "Change..." has the focus first
wait_for named_window_exists "Enter hotkey" || fail "the capture window did not open"
xdotool key ctrl+alt+k
xdotool windowactivate --sync "$prefs"
xdotool key alt+F4
sleep 0.5
echo -n "file" | xclip -selection primary -loops 1
sleep 0.2
xdotool key ctrl+alt+k
wait_for grep -q 'look-up "file" in mode 0 gave [1-9]' "$home/agent.log" || fail "the hot key set in the preferences did not look up"
quit_program
echo "preferences: screenshots of both panes and the About box are in $shots; a hot key set there works"
