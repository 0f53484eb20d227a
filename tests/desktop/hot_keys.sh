#!/usr/bin/env bash
# The agent's hot keys on a real X server: with a word selected in another program the term hot
# key looks it up and, with "activateOnDisplay", gives the panel the keyboard; with nothing
# selected and the clipboard fallback on, the clipboard's text; the panel hot key hides and
# shows the panel, and brings a minimised one back with one press; on a first start the factory
# term hot key works; a combination another program holds gives the failure alert, which names
# it. Prints the time from key press to results. Run inside xvfb-session.sh.
set -euo pipefail
tarvel=$1

source "$(dirname "$0")/common.sh"

settings() { # folder, JSON
  mkdir -p "$1/config/Tarvel"
  echo "$2" >"$1/config/Tarvel/Tarvel.json"
}

start_agent() { # folder, log
  HOME="$1" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" DBUS_SESSION_BUS_ADDRESS=disabled: \
    QT_LOGGING_RULES="tarvel.agent.debug=true" QT_MESSAGE_PATTERN="%{time process} %{message}" \
    "$tarvel" >"$2" 2>&1 &
  pids+=($!)
}


panel_visible() { xdotool search --onlyvisible --name '^Tarvel \|' >/dev/null 2>&1; }
panel_hidden() { ! panel_visible; }
# || true: head ends xdotool early when several windows match, which pipefail takes for a failure
panel_window() { xdotool search --name '^Tarvel \|' 2>/dev/null | head -n 1 || true; }
panel_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(panel_window)" ]; }

start_window_manager

agent="$home/agent"
settings "$agent" '{"termUpdateHotKey": "Ctrl+Alt+L", "tmxPanelHotKey": "Ctrl+Alt+P", "openTMXPanelOnLaunch": false,
  "focusSearchField": false, "activateOnDisplay": true}'
start_agent "$agent" "$home/agent.log"
wait_for grep -q 'load of' "$home/agent.log" || fail "the agent did not load its group"

# The term hot key looks up the selected word, and shows the panel. The selection is served
# once: afterwards nothing is selected.
echo -n "file" | xclip -selection primary -loops 1
sleep 0.2
pressed=$(date +%s%N)
xdotool key ctrl+alt+l
wait_for grep -q 'look-up "file" in mode 0 gave [1-9]' "$home/agent.log" || fail "the term hot key did not look up the selection"
took=$(( ($(date +%s%N) - pressed) / 1000000 ))
wait_for panel_visible || fail "the term hot key did not show the panel"
wait_for panel_active || fail "with activateOnDisplay the term hot key did not give the panel the keyboard"

# Nothing selected: the clipboard's text.
wait_for bash -c '! pgrep -x xclip >/dev/null' || fail "the selection was not read once"
echo -n "Datei" | xclip -selection clipboard
sleep 0.2
xdotool key ctrl+alt+l
wait_for grep -q 'look-up "Datei"' "$home/agent.log" || fail "with nothing selected the clipboard's text was not looked up"

# The panel hot key hides and shows the panel.
xdotool key ctrl+alt+p
wait_for panel_hidden || fail "the panel hot key did not hide the panel"
xdotool key ctrl+alt+p
wait_for panel_visible || fail "the panel hot key did not show the panel"

# A minimised panel still counts as shown to the window system: one press brings it back.
xdotool windowminimize "$(panel_window)"
wait_for panel_hidden || fail "the panel could not be minimised"
xdotool key ctrl+alt+p
wait_for panel_visible || fail "one press of the panel hot key did not bring back the minimised panel"

# First start, nothing set: the factory term hot key looks up the selection.
fresh="$home/fresh"
settings "$fresh" '{"openTMXPanelOnLaunch": false}'
start_agent "$fresh" "$home/fresh.log"
wait_for grep -q 'load of' "$home/fresh.log" || fail "the fresh agent did not load the demo group"
echo -n "file" | xclip -selection primary -loops 1
sleep 0.2
xdotool key ctrl+alt+u
wait_for grep -q 'look-up "file" in mode 0 gave [1-9]' "$home/fresh.log" || fail "the factory term hot key did not look up the selection"

# A second agent with the same combination cannot have it: its alert says so.
other="$home/other"
settings "$other" '{"termUpdateHotKey": "Ctrl+Alt+L", "openTMXPanelOnLaunch": false, "tmxFileGroups": []}'
start_agent "$other" "$home/other.log"
wait_for xdotool search --onlyvisible --name 'Tarvel message' >/dev/null || fail "a held combination gave no alert"
grep -q 'Ctrl+Alt+L is taken by another program' "$home/other.log" || fail "the failure did not name the combination"

echo "hot_keys: the term hot key's look-up was logged ${took} ms after the key press"
