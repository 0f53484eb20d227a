#!/usr/bin/env bash
# Hot keys set in the General pane, as a user swaps the two: the term hot key gets the panel
# hot key's combination, which the capture window must receive although the agent holds it,
# then the panel hot key gets the term hot key's old one. Both work at once, before the
# preferences window closes, and survive a kill. Run inside xvfb-session.sh.
set -euo pipefail
tarvel=$1

source "$(dirname "$0")/common.sh"

windows_by_size() { # the program's windows, "id area" each, smallest (the status item) first
  for w in $(xdotool search --onlyvisible --classname tarvel 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    echo "$w $((WIDTH * HEIGHT))"
  done | sort -k2 -n
}
# || true: head ends xdotool early when several windows match, which pipefail takes for a failure
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }
named_window_exists() { [ -n "$(window_named "$1")" ]; }
named_window_gone() { ! named_window_exists "$1"; }
tray_icon_exists() { [ -n "$(windows_by_size | head -n 1)" ]; }
panel_visible() { named_window_exists '^Tarvel \|'; }
panel_hidden() { ! panel_visible; }

start_agent() {
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" DBUS_SESSION_BUS_ADDRESS=disabled: \
    QT_LOGGING_RULES="tarvel.agent.debug=true" "$tarvel" >>"$home/agent.log" 2>&1 &
  pid=$!
  wait_for grep -q 'load of' "$home/agent.log" || fail "the agent did not load its group"
}

look_up_selection_with() { # key combination
  : >"$home/agent.log"
  echo -n "file" | xclip -selection primary -loops 1
  sleep 0.2
  xdotool key "$1"
  wait_for grep -q 'look-up "file" in mode 0 gave [1-9]' "$home/agent.log"
}

capture() { # the combination to press in the capture window that the focused button opens
  xdotool key space
  wait_for named_window_exists "Enter hotkey" || fail "the capture window did not open"
  sleep 0.2
  xdotool key "$1"
  wait_for named_window_gone "Enter hotkey" || fail "the capture window did not get $1"
}

start_window_manager
mkdir -p "$home/config/Tarvel"
echo '{"termUpdateHotKey": "Ctrl+Alt+K", "tmxPanelHotKey": "Ctrl+Alt+P", "openTMXPanelOnLaunch": false}' \
  >"$home/config/Tarvel/Tarvel.json"
start_agent

wait_for tray_icon_exists || fail "no status item appeared"
sleep 0.3
read -r icon _ < <(windows_by_size | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 0.5
xdotool key Down Down Down Return # show panel, about, preferences
wait_for named_window_exists "Tarvel preferences: General" || fail "the preferences did not open"
xdotool windowactivate --sync "$(window_named "Tarvel preferences: General")"
sleep 0.3

# The term hot key's "Change…" has the focus first; the agent holds Ctrl+Alt+P for the panel.
capture ctrl+alt+p
# From there to the panel hot key's "Change…": Clear, the three boxes of the term hot key, Change.
xdotool key Tab Tab Tab Tab Tab
capture ctrl+alt+k

look_up_selection_with ctrl+alt+p || fail "the term hot key did not work as Ctrl+Alt+P before the window closed"
wait_for panel_visible || fail "the term hot key did not show the panel"
xdotool key ctrl+alt+k
wait_for panel_hidden || fail "the panel hot key did not work as Ctrl+Alt+K before the window closed"

# Kept the moment they were set: a kill loses neither.
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
start_agent
look_up_selection_with ctrl+alt+p || fail "after a kill the term hot key was not Ctrl+Alt+P"
wait_for panel_visible || fail "after a kill the term hot key did not show the panel"
xdotool key ctrl+alt+k
wait_for panel_hidden || fail "after a kill the panel hot key was not Ctrl+Alt+K"
echo "hot_key_swap: the two hot keys were swapped in the capture window, worked at once and survived a kill"
