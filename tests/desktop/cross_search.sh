#!/usr/bin/env bash
# The search across open documents on two real memories: `tarvel FILE FILE` opens both, the
# first window's Edit menu opens the search window, a term is typed and searched, and a hit is
# double-clicked with the mouse. The document window of the hit must then show its unit and
# variant; the unit is checked against the file with Python's XML reader. A screenshot of the
# highlighted hits goes to the path given second. Skipped (77) without the corpus folder given
# third. Run inside xvfb-session.sh; it starts a session bus of its own.
set -euo pipefail
tarvel=$1
shot=$2
corpus=$3
term=Datei

[ -f "$corpus/real/en-de.tmx" ] && [ -f "$corpus/real/real-multi-20k.tmx" ] \
  || { echo "cross_search: no corpus in $corpus; skipped"; exit 77; }
if [ -z "${TARVEL_IN_BUS:-}" ]; then
  TARVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/common.sh"

docs="$home/docs"
mkdir -p "$docs"
cp "$corpus/real/en-de.tmx" "$corpus/real/real-multi-20k.tmx" "$docs/"

start_window_manager
start_agent_for_documents
timeout 10 "$tarvel" "$docs/en-de.tmx" "$docs/real-multi-20k.tmx" >"$home/second.log" 2>&1 \
  || fail "tarvel FILE FILE did not hand the files over"

find_window() { # the window titled so, once it shows
  local found=
  for _ in $(seq 150); do
    found=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }

window=$(find_window 'en-de\.tmx') || fail "no document window opened for en-de.tmx"
for file in en-de real-multi-20k; do
  wait_for grep -q "Open of .*$file.tmx ended: .*Read with" "$home/agent.log" || fail "$file.tmx was not read whole"
done

# The search is the last entry of the Edit menu: Up from the menu's top wraps round to it.
activate "$window"
xdotool key --delay 150 alt+e Up Return
search=$(find_window 'Search Open Documents') || fail "the Edit menu did not open the search window"
activate "$search"
xdotool type --delay 20 "$term"
xdotool key Return
wait_for grep -q "search of 2 documents for $term found [1-9][0-9]* hits" "$home/agent.log" \
  || fail "the search found no hits in the two documents"

# The look-up panel floats above other windows: out of the way of the screenshot.
for other in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
  name=$(xdotool getwindowname "$other" 2>/dev/null || true)
  case "$name" in en-de.tmx* | real-multi-20k.tmx* | "Search Open Documents"*) ;; *) xdotool windowunmap "$other" ;; esac
done
# The hits fill the table, which takes the upper part of the window: any row there is a hit.
# A click selects it and shows its unit below; the screenshot shows both.
xdotool windowmove "$search" 0 0 # the frame takes it a little lower: no --sync, which would wait for 0 0
activate "$search"
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$search")"
row_x=$((X + WIDTH / 3))
row_y=$((Y + HEIGHT / 3))
xdotool mousemove --sync "$row_x" "$row_y" click 1
sleep 0.5
import -window "$search" "$shot"
[ -s "$shot" ] || fail "no screenshot was written"
xdotool click --repeat 2 --delay 80 1 # where the pointer is: on the row
wait_for grep -q 'search hit shown:' "$home/agent.log" || fail "a double-click on a hit showed no unit"

python3 - "$home/agent.log" "$term" <<'PY' || fail "the document window does not show the unit of the hit"
import json, sys, xml.etree.ElementTree as ET
line = next(l for l in open(sys.argv[1], encoding="utf-8") if "search hit shown:" in l)
shown = json.loads(line.split("search hit shown:", 1)[1])
lang = "{http://www.w3.org/XML/1998/namespace}lang"
units = ET.parse(shown["file"]).getroot().find("body").findall("tu")
# Units are numbered from 0 in the order of the file.
unit = units[shown["hitUnit"]]
texts = {(tuv.get(lang), "".join(tuv.find("seg").itertext())) for tuv in unit.findall("tuv")}
ok = (shown.get("selectedUnit") == shown["hitUnit"] and shown.get("selectedText") == shown["hitText"]
      and (shown["hitLanguage"], shown["hitText"]) in texts and sys.argv[2].lower() in shown["hitText"].lower())
if not ok:
    print("shown:", shown, "the unit in the file:", texts, file=sys.stderr)
sys.exit(0 if ok else 1)
PY

kill -TERM "$pid"
wait "$pid" || true
pid=
echo "cross_search: the hit's unit was shown in its document; the hits are in $shot"
