#!/usr/bin/env bash
# A real memory searched in its document window: the search field (Ctrl+Alt+F) filters the
# units as the term is typed, and the count the window shows is the count of an independent
# reading with Python's XML reader (units whose English or German text contains the term,
# ignoring case). A screenshot of the marked hits goes to the path given second. Emptying the
# field shows every unit again. Skipped (77) without the corpus folder given third. Run inside
# xvfb-session.sh; it starts a session bus of its own.
set -euo pipefail
tarvel=$1
shot=$2
corpus=$3
memory="$corpus/real/en-de.tmx"
term=datei

[ -f "$memory" ] || { echo "document_search: no corpus in $corpus; skipped"; exit 77; }
if [ -z "${TARVEL_IN_BUS:-}" ]; then
  TARVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/common.sh"

mkdir -p "$home/docs"
cp "$memory" "$home/docs/en-de.tmx"
start_window_manager
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_LOGGING_RULES="tarvel.editor.debug=true"
"$tarvel" "$home/docs/en-de.tmx" >"$home/agent.log" 2>&1 &
pid=$!

window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^en-de\.tmx' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no document window opened for en-de.tmx"
wait_for grep -q 'Open of .*en-de.tmx ended: .*Read with 98113 units' "$home/agent.log" || fail "en-de.tmx was not read whole"

expected=$(python3 - "$memory" "$term" <<'PY'
import sys, xml.etree.ElementTree as ET
term = sys.argv[2].casefold()
lang = "{http://www.w3.org/XML/1998/namespace}lang"
count = 0
for tu in ET.parse(sys.argv[1]).getroot().find("body").findall("tu"):
    texts = ["".join(tuv.find("seg").itertext()) for tuv in tu.findall("tuv") if tuv.get(lang).lower() in ("en", "de")]
    count += any(term in text.casefold() for text in texts)
print(count)
PY
)
[ "$expected" -gt 0 ] || fail "the independent reading found no unit with '$term'"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --delay 80 ctrl+alt+f
xdotool type --delay 60 "$term"
wait_for grep -q "search \"$term\" shows $expected of 98113 units" "$home/agent.log" \
  || fail "the search for '$term' did not show the $expected units the independent reading finds"

sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
[ -s "$shot" ] || fail "no screenshot was written"
# Marked hits are yellow: the screenshot holds pure yellow pixels.
yellow=$(convert "$shot" -fill black +opaque yellow -fill white -opaque yellow -format '%[fx:int(mean*w*h)]' info:)
[ "$yellow" -gt 50 ] || fail "no marked hits in the screenshot ($yellow yellow pixels)"

xdotool key --delay 80 ctrl+a BackSpace
wait_for grep -q 'search "" shows 98113 of 98113 units' "$home/agent.log" || fail "emptying the field did not show every unit"

kill -TERM "$pid"
wait "$pid" || true
pid=
echo "document_search: '$term' showed $expected units, as the independent reading; the hits are in $shot"
