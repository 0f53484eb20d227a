#!/usr/bin/env bash
# Upper-casing a real memory with inline markup (bpt, ept, ph) through the Text menu: the file is
# opened with `tarvel FILE` and saved once unchanged (the writer's own form of it), then all
# units are selected and upper-cased with the keyboard and saved; Python's XML reader finds
# every inline element still an element (same names, attributes and native code, in order) and
# every text upper-cased. Undo and a second save give the unchanged save byte for byte, but for
# the header's creation date, which each save sets to its time. Skipped (77) without the corpus
# folder given second. Run inside xvfb-session.sh; it starts a session bus of its own.
set -euo pipefail
tarvel=$1
corpus=$2
original="$corpus/okapi/mytm.tmx"

[ -f "$original" ] || { echo "text_uppercase: no corpus in $corpus; skipped"; exit 77; }
if [ -z "${TARVEL_IN_BUS:-}" ]; then
  TARVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/common.sh"

docs="$home/docs"
mkdir -p "$docs"
memory="$docs/memory.tmx"
cp "$original" "$memory"

start_window_manager
start_agent_for_documents

timeout 10 "$tarvel" "$memory" >"$home/second.log" 2>&1 || fail "tarvel FILE did not hand the file over"
window=
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^memory\.tmx' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no document window opened for memory.tmx"
wait_for grep -q 'Open of .*memory.tmx ended: .*Read with 25 units' "$home/agent.log" || fail "memory.tmx was not read whole"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

saves() { grep -c 'saved .*memory.tmx' "$home/agent.log" || true; }
saved_times() { [ "$(saves)" -ge "$1" ]; }
save() { # Ctrl+S, then the saved file under the name given
  local before
  before=$(saves)
  xdotool key --delay 100 ctrl+s
  wait_for saved_times $((before + 1)) || fail "Ctrl+S did not save memory.tmx ($1)"
  cp "$memory" "$home/$1.tmx"
}

# The units table has the keyboard: every unit selected, the Text menu's first entry (upper case).
save unchanged
xdotool key --delay 150 ctrl+a alt+t Return
save uppercased
python3 - "$original" "$home/uppercased.tmx" <<'PY' || fail "upper-casing broke the markup or left text as it was"
import sys, xml.etree.ElementTree as ET

def segments(path):
    return [seg for seg in ET.parse(path).getroot().iter("seg")]

def texts(seg):  # the text between tags: the segment's own text and what follows each element
    return [seg.text or ""] + [child.tail or "" for child in seg]

def elements(seg):  # each inline element with its attributes and native code
    return [(e.tag, sorted(e.attrib.items()), "".join(e.itertext())) for e in seg.iter() if e is not seg]

before, after = segments(sys.argv[1]), segments(sys.argv[2])
faults = []
if len(before) != len(after):
    faults.append(f"{len(before)} segments, saved {len(after)}")
for old, new in zip(before, after):
    if elements(old) != elements(new):
        faults.append(f"elements {elements(old)} saved as {elements(new)}")
    if texts(new) != [t.upper() for t in texts(old)]:
        faults.append(f"text {texts(old)} saved as {texts(new)}")
tags = sum(len(elements(seg)) for seg in before)
if tags == 0:
    faults.append("the memory holds no inline element")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
PY

xdotool key --delay 150 ctrl+z
save undone
# Each save stamps the header with its time; the rest must be the same bytes.
without_save_time() { sed -E '/<header/ s/ creationdate="[0-9]{8}T[0-9]{6}Z"//' "$1"; }
cmp -s <(without_save_time "$home/undone.tmx") <(without_save_time "$home/unchanged.tmx") ||
  fail "after undo the save differs from the unchanged save: $(diff "$home/unchanged.tmx" "$home/undone.tmx" | head -n 20)"
if cmp -s "$home/unchanged.tmx" "$original"; then
  form="byte for byte the original"
else
  form="the unchanged save but for the header's save time (the writer's form differs from the original)"
fi

kill -TERM "$pid"
wait "$pid" || true
pid=
echo "text_uppercase: upper-cased with its markup intact; after undo the file is $form"
