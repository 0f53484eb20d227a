#!/usr/bin/env bash
# A translator's keyboard round trip: another program has the keyboard, the panel is brought
# up and a term typed; the panel shows how many units it found; Down goes into the results,
# Return copies the first result's translation, Escape puts the panel away and the other
# program has the keyboard again. The panel moved and resized opens there in the next run.
# Run inside xvfb-session.sh.
set -euo pipefail
tarvel=$1

source "$(dirname "$0")/common.sh"
# || true: head ends xdotool early when several windows match, which pipefail takes for a failure
panel_of() { xdotool search --onlyvisible --name '^Tarvel \|' 2>/dev/null | head -n 1 || true; }
panel_visible() { [ -n "$(panel_of)" ]; }
panel_hidden() { ! panel_visible; }
window_of() { xdotool search --onlyvisible --class "$1" 2>/dev/null | head -n 1 || true; }
window_exists() { [ -n "$(window_of "$1")" ]; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
clipboard_holds_text() { [ -n "$(xclip -o -selection clipboard 2>/dev/null)" ]; }

start_agent() {
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" DBUS_SESSION_BUS_ADDRESS=disabled: \
    QT_LOGGING_RULES="tarvel.agent.debug=true" "$tarvel" >>"$home/agent.log" 2>&1 &
  pid=$!
}

geometry_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${X},${Y} ${WIDTH}x${HEIGHT}"
}

start_window_manager
xmessage -geometry +50+50 "a translator's program" >/dev/null 2>&1 &
pids+=($!)
wait_for window_exists Xmessage || fail "xmessage did not open"
message=$(window_of Xmessage)

mkdir -p "$home/config/Tarvel"
echo '{"tmxPanelHotKey": "Ctrl+Alt+P"}' >"$home/config/Tarvel/Tarvel.json"
start_agent
wait_for panel_visible || fail "the panel did not open at the first start"
panel=$(panel_of)

# The term, typed into the panel taken to the front over the other program.
xdotool windowactivate --sync "$message"
wait_for active_is "$message" || fail "xmessage did not take the keyboard"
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
[ "$count" -gt 1 ] || fail "\"file\" found $count units in the demo memory"
count_shown() { grep -o 'result count shown: [0-9,]* units' "$home/agent.log" | tail -n 1 | tr -d ,; }
wait_for test "$(count_shown)" = "result count shown: $count units" \
  || fail "the panel did not show the count of $count units ($(count_shown))"

# Into the results and back out with the translation.
xclip -selection clipboard </dev/null
xdotool key Down
sleep 0.2
xdotool key Return
wait_for clipboard_holds_text || fail "Return in the results copied nothing"
copied=$(xclip -o -selection clipboard)
case "$copied" in *$'\t'*) fail "Return copied more than the translation: $copied" ;; esac

xdotool key Escape
wait_for panel_hidden || fail "Escape did not put the panel away"
wait_for active_is "$message" || fail "the keyboard did not go back to the other program (active: $(xdotool getactivewindow 2>/dev/null || echo none))"

# Moved and resized, the panel opens there again after a restart.
xdotool key ctrl+alt+p
wait_for panel_visible || fail "the panel hot key did not bring the panel back"
panel=$(panel_of)
xdotool windowsize --sync "$panel" 480 560 windowmove --sync "$panel" 300 120
wait_for test "$(geometry_of "$panel")" = "300,120 480x560" || fail "the panel did not move: $(geometry_of "$panel")"
kill -TERM "$pid"
wait "$pid" || fail "the program ended with an error"
pid=
grep -q '"panelGeometry"' "$home/config/Tarvel/Tarvel.json" || fail "no panel geometry in the settings"
# For the next run: the term hot key shows the panel and leaves the keyboard where it is.
python3 - "$home/config/Tarvel/Tarvel.json" <<'PY'
import json, sys
path = sys.argv[1]
settings = json.load(open(path))
settings.update({"termUpdateHotKey": "Ctrl+Alt+L", "focusSearchField": False, "activateOnDisplay": False})
json.dump(settings, open(path, "w"))
PY

start_agent
wait_for panel_visible || fail "the panel did not open at the second start"
panel=$(panel_of)
wait_for test "$(geometry_of "$panel")" = "300,120 480x560" || fail "the panel opened at $(geometry_of "$panel"), not where it was left"

xdotool windowactivate --sync "$message"
wait_for active_is "$message" || fail "xmessage did not take the keyboard back"
loads() { [ "$(grep -c 'load of' "$home/agent.log")" -ge 2 ]; }
wait_for loads || fail "the second run did not load its group"
echo -n "Datei" | xclip -selection primary -loops 1
sleep 0.2
xdotool key ctrl+alt+l
wait_for grep -q 'look-up "Datei"' "$home/agent.log" || fail "the term hot key did not look up the selection"
wait_for panel_visible || fail "the term hot key did not show the panel"
sleep 0.3
active_is "$message" || fail "the term hot key took the keyboard from the other program without focusSearchField"
echo "panel_keys: $count results for \"file\", Return copied «$copied», Escape gave the keyboard back, the panel kept its place, the term hot key left the keyboard with the other program"
