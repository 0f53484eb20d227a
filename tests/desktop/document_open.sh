#!/usr/bin/env bash
# Opens that do not end in a whole document, each through `tarvel FILE`:
# - a large generated memory: its progress shows after half a second, its Cancel button stops
#   the read, and the window stays with the units read so far, untitled, and takes commands;
# - an unreadable file and a malformed one: each gives an alert that names the file (the
#   malformed one with the line).
# Meanwhile the always-on-top look-up panel stays below the document window.
# Arguments: the program and make_tmx.py. Run inside xvfb-session.sh; it starts a session bus
# of its own.
set -euo pipefail
tarvel=$1
make_tmx=$2

if [ -z "${TARVEL_IN_BUS:-}" ]; then
  TARVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/common.sh"

docs="$home/docs"
mkdir -p "$docs"
units=400000
python3 "$make_tmx" --units $units --seed 3 -o "$docs/large.tmx"

# Line 8 closes a tag that is not open.
cat >"$docs/malformed.tmx" <<'TMX'
<?xml version="1.0" encoding="UTF-8"?>
<tmx version="1.4">
 <header creationtool="test" srclang="en" datatype="plaintext" segtype="sentence" adminlang="en" o-tmf="none" creationtoolversion="1"/>
 <body>
  <tu tuid="1"><tuv xml:lang="en"><seg>house</seg></tuv><tuv xml:lang="de"><seg>Haus</seg></tuv></tu>
  <tu tuid="2">
   <tuv xml:lang="en"><seg>tree</seg></tuv>
   <tuv xml:lang="de"><seg>Baum</seg></tuvx>
  </tu>
 </body>
</tmx>
TMX

# Root reads any file whatever its mode, so as root the agent runs in a user namespace, where a
# file of a user that the namespace does not map stays closed to it.
cp "$docs/malformed.tmx" "$docs/unreadable.tmx"
chmod 000 "$docs/unreadable.tmx"
run_agent=("$tarvel")
if [ "$(id -u)" -eq 0 ]; then
  if unshare -r true 2>/dev/null; then
    chown 4242:4242 "$docs/unreadable.tmx"
    run_agent=(unshare -r "$tarvel")
  else
    run_agent=()
  fi
fi

start_window_manager
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_LOGGING_RULES="tarvel.editor.debug=true;tarvel.document.debug=true"
# exec: the background job would otherwise be a shell around the program, and the TERM at the
# end would reach that shell alone, leaving the program to die with the X server.
if [ ${#run_agent[@]} -gt 0 ]; then exec "${run_agent[@]}"; else exec "$tarvel"; fi >"$home/agent.log" 2>&1 &
pid=$!
bus_has_agent() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.tarvel.Tarvel 2>/dev/null | grep -q 'boolean true'
}
wait_for bus_has_agent || fail "the agent did not appear on the session bus"

# The program's visible windows whose title matches, one a line; its tray icon is left out.
# (Searching by name misses its dialogs; by class it finds them.)
titled() {
  local w
  for w in $(xdotool search --onlyvisible --classname tarvel 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null | grep -Eq "$1" || continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 50 ] && echo "$w"
  done
  return 0
}
# Prints the first window titled so, once one shows (up to 15 s).
find_window() {
  local found=
  for _ in $(seq 150); do
    found=$(titled "$1" | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() { [ -z "$(titled "$1")" ]; }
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
floats() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
activate() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}
# Answers the alert in front once it shows; the agent logs each alert's text, which the checks
# read (a message box's text cannot be read off the screen).
answer_alert() {
  local alert
  alert=$(find_window '^Tarvel message') || return 1
  activate "$alert"
  xdotool key --delay 80 Return
  wait_for gone '^Tarvel message'
}

# 1. A large open, cancelled from its progress.
handed=$(date +%s%N)
timeout 10 "$tarvel" "$docs/large.tmx" >"$home/second.log" 2>&1 || fail "tarvel FILE did not hand large.tmx over"
window=$(find_window '^large\.tmx') || fail "no document window opened for large.tmx"
progress=$(find_window '^Tarvel$') || fail "the read of large.tmx showed no progress"
shown_after=$(( ($(date +%s%N) - handed) / 1000000 ))
[ "$shown_after" -ge 500 ] || fail "the progress showed after $shown_after ms, before half a second"
grep -q 'Open of .*large.tmx ended' "$home/agent.log" && fail "large.tmx was read whole before the test could cancel it"
# Its Cancel button is its only one, at the bottom right. (xdotool places framed windows off by
# their frame; xwininfo gives the true corner.)
info=$(xwininfo -id "$progress")
left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
width=$(sed -n 's/.*Width: *//p' <<<"$info")
height=$(sed -n 's/.*Height: *//p' <<<"$info")
xdotool mousemove --sync $((left + width - 45)) $((top + height - 22)) click 1
wait_for grep -q 'Open of .*large.tmx ended: .*Cancelled' "$home/agent.log" \
  || fail "Cancel did not stop the read of large.tmx"
read_units=$(sed -n 's/.*Open of .*large.tmx ended: .*Cancelled with \([0-9]*\) units.*/\1/p' "$home/agent.log")
[ -n "$read_units" ] && [ "$read_units" -gt 0 ] && [ "$read_units" -lt $units ] \
  || fail "a cancelled read kept ${read_units:-no} units of $units"
wait_for gone '^Tarvel$' || fail "the progress stayed after Cancel"
untitled=$(find_window '^Untitled') || fail "the cancelled document is not untitled"
[ "$untitled" = "$window" ] || fail "the cancelled document's window was replaced"
# The look-up panel, open since the start, does not cover the document window.
panel=$(titled '^Tarvel \|' | head -n 1)
if [ -n "$panel" ]; then
  activate "$window"
  wait_for eval '! floats "$panel"' || fail "the panel stayed always on top beside a document window"
  wait_for stacked_above "$window" "$panel" || fail "the panel covers the document window"
fi
# Usable: it answers the bus at once, moves through its units and asks where to save them.
timeout 2 dbus-send --session --print-reply --dest=org.tarvel.Tarvel / org.freedesktop.DBus.Peer.Ping >/dev/null \
  || fail "the agent did not answer within 2 s after the cancel"
activate "$window"
xdotool key --delay 80 ctrl+End ctrl+Home ctrl+s
save_as=$(find_window '^Save As') || fail "Ctrl+S in the cancelled document asked for no file"
activate "$save_as"
xdotool key --delay 80 Escape
wait_for gone '^Save As' || fail "the Save As dialog did not close"

# 2. An unreadable file.
if [ ${#run_agent[@]} -gt 0 ]; then
  timeout 10 "$tarvel" "$docs/unreadable.tmx" >>"$home/second.log" 2>&1 || fail "tarvel FILE did not hand unreadable.tmx over"
  answer_alert || fail "an unreadable file gave no alert"
  text=$(grep 'open refused:' "$home/agent.log" || true)
  grep -q 'unreadable\.tmx' <<<"$text" || fail "the alert for an unreadable file does not name it: $text"
  grep -qi 'permission denied' <<<"$text" || fail "the alert for an unreadable file does not say why: $text"
  gone '^unreadable\.tmx' || fail "an unreadable file got a window"
else
  echo "document_open: no unreadable file can be made here; that part is skipped"
fi

# 3. A malformed file: the unit before the fault is kept, untitled.
timeout 10 "$tarvel" "$docs/malformed.tmx" >>"$home/second.log" 2>&1 || fail "tarvel FILE did not hand malformed.tmx over"
answer_alert || fail "a malformed file gave no alert"
text=$(grep -A3 'read error alert:' "$home/agent.log" || true)
grep -q 'malformed\.tmx' <<<"$text" || fail "the alert for a malformed file does not name it: $text"
grep -q 'malformed\.tmx:8:' <<<"$text" || fail "the alert for a malformed file does not give line 8: $text"
wait_for grep -q 'Open of .*malformed.tmx ended: .*Failed with 1 units' "$home/agent.log" \
  || fail "the malformed file's read did not fail after its first unit"
two_untitled() { [ "$(titled '^Untitled' | wc -l)" -eq 2 ]; }
wait_for two_untitled || fail "the malformed file's unit is not shown untitled"

kill -TERM "$pid"
wait "$pid" || true
pid=
echo "document_open: the cancelled, the unreadable and the malformed file each ended as they should"
