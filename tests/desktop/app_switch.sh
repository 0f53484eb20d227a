#!/usr/bin/env bash
# With "hidePanelOnApplicationSwitch" on, the panel shown over one program hides when another
# comes to the front and comes back with the first. Run inside xvfb-session.sh.
set -euo pipefail
tarvel=$1

source "$(dirname "$0")/common.sh"
panel_visible() { xdotool search --onlyvisible --name '^Tarvel \|' >/dev/null 2>&1; }
panel_hidden() { ! panel_visible; }
# || true: head ends xdotool early when several windows match, which pipefail takes for a failure
window_of() { xdotool search --onlyvisible --class "$1" 2>/dev/null | head -n 1 || true; }
window_exists() { [ -n "$(window_of "$1")" ]; }

start_window_manager
xmessage -geometry +50+50 "a program" >/dev/null 2>&1 &
pids+=($!)
xcalc -geometry +400+50 >/dev/null 2>&1 &
pids+=($!)

mkdir -p "$home/config/Tarvel"
echo '{"hidePanelOnApplicationSwitch": true, "tmxPanelHotKey": "Ctrl+Alt+P", "openTMXPanelOnLaunch": false}' \
  >"$home/config/Tarvel/Tarvel.json"
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" DBUS_SESSION_BUS_ADDRESS=disabled: \
  QT_LOGGING_RULES="tarvel.agent.debug=true" "$tarvel" >"$home/agent.log" 2>&1 &
pids+=($!)
wait_for grep -q 'load of' "$home/agent.log" || fail "the agent did not start"

wait_for window_exists Xmessage || fail "xmessage did not open"
wait_for window_exists XCalc || fail "xcalc did not open"
message=$(window_of Xmessage)
other=$(window_of XCalc)

xdotool windowactivate --sync "$message"
sleep 0.3
xdotool key ctrl+alt+p
wait_for panel_visible || fail "the panel hot key did not show the panel"

xdotool windowactivate --sync "$other"
wait_for panel_hidden || fail "the panel stayed when another program came to the front"
xdotool windowactivate --sync "$message"
wait_for panel_visible || fail "the panel did not come back with the program it was shown over"
echo "app_switch: the panel hid for another program and came back with its own"
