#!/usr/bin/env bash
# A real memory opened as a document: `tarvel FILE` hands the file to the running agent (and
# ends), the document's window opens, a target cell is edited with the keyboard and saved
# (Ctrl+S), and the saved file is read back with Python's XML reader. A screenshot of the window
# goes to the path given second. Then a save into a read-only folder: an alert, the old file
# stays byte for byte, and the document stays modified. Skipped (77) without the corpus folder
# given third. Run inside xvfb-session.sh; it starts a session bus of its own.
set -euo pipefail
tarvel=$1
shot=$2
corpus=$3

[ -f "$corpus/real/en-de.tmx" ] || { echo "document_edit: no corpus in $corpus; skipped"; exit 77; }
if [ -z "${TARVEL_IN_BUS:-}" ]; then
  TARVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/common.sh"

docs="$home/docs"
locked="$home/locked"
mkdir -p "$docs" "$locked"
cp "$corpus/real/en-de.tmx" "$docs/en-de.tmx"
cp "$corpus/real/en-de.tmx" "$locked/locked.tmx"

# The read-only folder: a read-only bind mount in a mount namespace of the agent's own (root
# writes into any folder whatever its mode), else the folder's mode.
run_agent=("$tarvel")
if [ "$(id -u)" -eq 0 ]; then
  if unshare -rm true 2>/dev/null; then
    run_agent=(unshare -rm sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && shift && exec "$@"' \
      sh "$locked" "$tarvel")
  else
    run_agent=()
  fi
else
  chmod 555 "$locked"
fi

start_window_manager
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_LOGGING_RULES="tarvel.editor.debug=true"
# exec: the background job would otherwise be a shell around the program, and the TERM at the
# end would reach that shell alone, leaving the program to die with the X server.
if [ ${#run_agent[@]} -gt 0 ]; then exec "${run_agent[@]}"; else exec "$tarvel"; fi >"$home/agent.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.tarvel.Tarvel 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done

timeout 10 "$tarvel" "$docs/en-de.tmx" >"$home/second.log" 2>&1 || fail "tarvel FILE did not hand the file over"

find_window() { # the window titled as its file, once it shows
  local found=
  for _ in $(seq 150); do
    found=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
window=$(find_window 'en-de\.tmx') || fail "no document window opened for en-de.tmx"
wait_for grep -q 'Open of .*en-de.tmx ended: .*Read with 98113 units' "$home/agent.log" || fail "en-de.tmx was not read whole"

text="Im Desktop-Test bearbeitet"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# The units table has the keyboard: the first row's target, edited in place.
xdotool key --delay 80 ctrl+Home Right F2 ctrl+a
xdotool type --delay 20 "$text"
xdotool key --delay 80 Return ctrl+s

check_saved() {
  python3 - "$docs/en-de.tmx" "$text" <<'PY'
import sys, xml.etree.ElementTree as ET
units = ET.parse(sys.argv[1]).getroot().find("body").findall("tu")
lang = "{http://www.w3.org/XML/1998/namespace}lang"
first = {tuv.get(lang): "".join(tuv.find("seg").itertext()) for tuv in units[0].findall("tuv")}
ok = len(units) == 98113 and first.get("de") == sys.argv[2] and first.get("en").strip().startswith("%a")
if not ok:
    print("saved:", len(units), "units; the first:", first, file=sys.stderr)
sys.exit(0 if ok else 1)
PY
}
wait_for grep -q 'saved .*en-de.tmx' "$home/agent.log" || fail "Ctrl+S did not save en-de.tmx"
check_saved || fail "the saved file does not hold the edited target (or lost units)"

sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
[ -s "$shot" ] || fail "no screenshot was written"

if [ ${#run_agent[@]} -gt 0 ]; then
  before=$(sha256sum <"$locked/locked.tmx")
  timeout 10 "$tarvel" "$locked/locked.tmx" >>"$home/second.log" 2>&1 || fail "tarvel FILE did not hand the second file over"
  lockedWindow=$(find_window 'locked\.tmx') || fail "no document window opened for locked.tmx"
  wait_for grep -q 'Open of .*locked.tmx ended: .*Read with' "$home/agent.log" || fail "locked.tmx was not read whole"
  xdotool windowactivate --sync "$lockedWindow" 2>/dev/null || xdotool windowfocus --sync "$lockedWindow"
  xdotool key --delay 80 ctrl+Home Right F2 ctrl+a
  xdotool type --delay 20 "nicht zu speichern"
  xdotool key --delay 80 Return ctrl+s
  wait_for grep -q 'could not be saved' "$home/agent.log" || fail "a save into a read-only folder did not fail"
  # By class: a search by name misses the program's dialogs (and would find its panel).
  alert_shows() {
    for w in $(xdotool search --onlyvisible --classname tarvel 2>/dev/null); do
      xdotool getwindowname "$w" 2>/dev/null | grep -q '^Tarvel message' && return 0
    done
    return 1
  }
  wait_for alert_shows || fail "a save into a read-only folder showed no alert"
  xdotool getwindowname "$lockedWindow" | grep -q '^locked\.tmx\*' || fail "after the failed save the document is not marked modified"
  [ "$(sha256sum <"$locked/locked.tmx")" = "$before" ] || fail "the failed save changed the old file"
  [ "$(ls "$locked")" = "locked.tmx" ] || fail "the failed save left a file behind"
else
  echo "document_edit: no read-only folder can be made here; that part is skipped"
fi

kill -TERM "$pid"
wait "$pid" || true
pid=
echo "document_edit: the edit was saved and read back; the window is in $shot"
