#!/usr/bin/env bash
# Inline tags as tokens: a memory with a tagged unit opens as a document, the unit's segment
# shows in the segment editor (screenshot to the path given third), is copied with the keyboard
# and read back as markup with xclip, markup is pasted back as a token, and the saved file holds
# the element; then a phrase that runs across a tag is looked up in the panel (the demo memory),
# whose screenshot goes to the path given second. Run inside xvfb-session.sh; it starts a
# session bus of its own.
set -euo pipefail
tarvel=$1
panelShot=$2
windowShot=$3

if [ -z "${TARVEL_IN_BUS:-}" ]; then
  TARVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/common.sh"

docs="$home/docs"
mkdir -p "$docs"
cat >"$docs/tagged.tmx" <<'TMX'
<?xml version="1.0" encoding="UTF-8"?>
<tmx version="1.4">
<header creationtool="t" creationtoolversion="1" segtype="sentence" o-tmf="none" adminlang="en" srclang="en" datatype="plaintext"/>
<body>
<tu tuid="1"><tuv xml:lang="en"><seg>Click <bpt i="1">&lt;b&gt;</bpt>Save<ept i="1">&lt;/b&gt;</ept> to keep your changes.</seg></tuv><tuv xml:lang="de"><seg>Klicken Sie auf <bpt i="1">&lt;b&gt;</bpt>Speichern<ept i="1">&lt;/b&gt;</ept>.</seg></tuv></tu>
<tu tuid="2"><tuv xml:lang="en"><seg>Plain text</seg></tuv><tuv xml:lang="de"><seg>Einfacher Text</seg></tuv></tu>
</body>
</tmx>
TMX
markup='Click <bpt i="1"><b></bpt>Save<ept i="1"></b></ept> to keep your changes.'

start_window_manager
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export QT_LOGGING_RULES="tarvel.agent.debug=true;tarvel.editor.debug=true"
"$tarvel" >"$home/agent.log" 2>&1 &
pid=$!

panel=
for _ in $(seq 100); do
  panel=$(xdotool search --onlyvisible --name '^Tarvel \|' 2>/dev/null | head -n 1 || true)
  [ -n "$panel" ] && break
  sleep 0.1
done
[ -n "$panel" ] || fail "the panel did not open at the first start"

timeout 10 "$tarvel" "$docs/tagged.tmx" >"$home/second.log" 2>&1 || fail "tarvel FILE did not hand the file over"
window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^tagged\.tmx' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no document window opened for tagged.tmx"
wait_for grep -q 'Open of .*tagged.tmx ended: .*Read with 2 units' "$home/agent.log" || fail "tagged.tmx was not read whole"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# The units table has the keyboard: its first row selected (the current row moves away and
# back), then the segment editor, all of it copied.
xdotool key --delay 150 Down Up ctrl+shift+e ctrl+a ctrl+c
copied=
for _ in $(seq 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ "$copied" = "$markup" ] && break
  sleep 0.1
done
[ "$copied" = "$markup" ] || fail "the segment was copied as «$copied», not as its markup"

xdotool key --delay 100 ctrl+End
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$windowShot"
[ -s "$windowShot" ] || fail "no screenshot of the document window was written"

printf ' <ph x="9"/>' | xclip -selection clipboard -i
sleep 0.2
xdotool key --delay 100 ctrl+v ctrl+s
wait_for grep -q 'saved .*tagged.tmx' "$home/agent.log" || fail "Ctrl+S did not save tagged.tmx"
python3 - "$docs/tagged.tmx" <<'PY' || fail "the saved file does not hold the pasted element"
import sys, xml.etree.ElementTree as ET
seg = ET.parse(sys.argv[1]).getroot().find("body").find("tu").find("tuv").find("seg")
names = [child.tag for child in seg]
ph = seg.find("ph")
ok = names == ["bpt", "ept", "ph"] and ph is not None and ph.get("x") == "9" and seg.find("bpt").text == "<b>"
if not ok:
    print("saved segment:", ET.tostring(seg, encoding="unicode"), file=sys.stderr)
sys.exit(0 if ok else 1)
PY

found=
for _ in 1 2 3 4 5; do
  xdotool windowactivate --sync "$panel" 2>/dev/null || xdotool windowfocus --sync "$panel"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "Click Save"
  for _ in $(seq 30); do
    found=$(grep -o 'look-up "Click Save" in mode 0 gave [0-9]* results' "$home/agent.log" | tail -n 1 || true)
    [ -n "$found" ] && break 2
    sleep 0.1
  done
done
[ -n "$found" ] || fail "typing \"Click Save\" gave no look-up"
count=$(echo "$found" | grep -o 'gave [0-9]*' | grep -o '[0-9]*')
[ "$count" -gt 0 ] || fail "\"Click Save\" across a tag found nothing in the demo memory"
sleep 0.5 # the results and the lower section drawn
eval "$(xdotool getwindowgeometry --shell "$panel")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$panelShot"
[ -s "$panelShot" ] || fail "no screenshot of the panel was written"

kill -TERM "$pid"
wait "$pid" || true
pid=
echo "segment_tokens: \"Click Save\" gave $count results (panel in $panelShot); copied and pasted markup was saved (window in $windowShot)"
