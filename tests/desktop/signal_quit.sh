#!/usr/bin/env bash
# SIGTERM and SIGINT end the program on the first signal, in the same orderly way (status 0,
# settings written), while an alert of its start is open, and without answering the alert (the
# warning's second button would replace the clipboard). Two alerts: the warning that no
# selection can be read (Qt gets the display on its command line and DISPLAY is empty, so the
# program cannot read the selection), and the one for a group whose files are gone, shown
# before the main loop runs. Run inside xvfb-session.sh.
set -euo pipefail
tarvel=$1

source "$(dirname "$0")/common.sh"

display=$DISPLAY
printf 'kept' | xclip -quiet -selection clipboard >"$home/xclip.log" 2>&1 &
clipboard_owner=$!
pids+=($clipboard_owner)

# quits_on_first SIGNAL ALERT SETTINGS DISPLAY: the program started with these settings and
# this value of DISPLAY, then the signal while the alert is open.
quits_on_first() {
  local signal=$1 alert=$2 settings=$3 own_display=$4 status=0
  rm -rf "$home/config"
  mkdir -p "$home/config/Tarvel"
  echo "$settings" >"$home/config/Tarvel/Tarvel.json"
  DISPLAY=$own_display HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    "$tarvel" -display "$display" >"$home/agent.log" 2>&1 &
  pid=$!
  wait_for xdotool search --name 'Tarvel message' || fail "the $alert did not open"

  kill -"$signal" "$pid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the first SIG$signal did not end the program while the $alert was open"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "SIG$signal with the $alert open: the program ended with status $status"
  grep -q sourceLangSelectionIndex "$home/config/Tarvel/Tarvel.json" ||
    fail "SIG$signal with the $alert open: the program did not write its settings"
  kill -0 "$clipboard_owner" 2>/dev/null && [ "$(xclip -o -selection clipboard)" = kept ] ||
    fail "SIG$signal answered the $alert: the clipboard was replaced"
}

gone_group='{"tmxFileGroups": [{"name": "Gone", "tmxFiles": [{"path": "'$home'/gone.tmx", "displayName": "gone.tmx"}]}],
             "currentTMXFileGroupTag": 0}'
for signal in TERM INT; do
  quits_on_first "$signal" "warning that no selection can be read" '{}' ''
  quits_on_first "$signal" "alert for missing files" "$gone_group" "$display"
done
echo "signal_quit: the first SIGTERM and SIGINT each ended the program cleanly with an alert of its start open"
