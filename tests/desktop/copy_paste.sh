#!/usr/bin/env bash
# Units between two real memories through the clipboard, with the keyboard: the first three units
# of one document's window are copied (Ctrl+C) and read back from the clipboard with xclip as
# tab-separated text beside the units' own type; they are pasted (Ctrl+V) after the first unit of
# another document, which is saved (Ctrl+S) and read back with Python's XML reader; the pasted
# units, still selected, are copied as source and target text (Ctrl+Shift+C) and read back too.
# Skipped (77) without the corpus folder given second. Run inside xvfb-session.sh; it starts a
# session bus of its own.
set -euo pipefail
tarvel=$1
corpus=$2

[ -f "$corpus/real/en-de.tmx" ] && [ -f "$corpus/real/real-multi-20k.tmx" ] ||
  { echo "copy_paste: no corpus in $corpus; skipped"; exit 77; }
if [ -z "${TARVEL_IN_BUS:-}" ]; then
  TARVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/common.sh"

docs="$home/docs"
mkdir -p "$docs"
cp "$corpus/real/real-multi-20k.tmx" "$docs/from.tmx"
cp "$corpus/real/en-de.tmx" "$docs/into.tmx"

start_window_manager
start_agent_for_documents

find_window() { # the window titled as its file, once it shows
  local found=
  for _ in $(seq 150); do
    found=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
activate() { # and let the table take the keyboard before the keys come
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  sleep 0.5
}

for name in from into; do
  timeout 10 "$tarvel" "$docs/$name.tmx" >>"$home/second.log" 2>&1 || fail "tarvel FILE did not hand $name.tmx over"
done
fromWindow=$(find_window 'from\.tmx') || fail "no document window opened for from.tmx"
intoWindow=$(find_window 'into\.tmx') || fail "no document window opened for into.tmx"
wait_for grep -q 'Open of .*from.tmx ended: .*Read with 20000 units' "$home/agent.log" || fail "from.tmx was not read whole"
wait_for grep -q 'Open of .*into.tmx ended: .*Read with 98113 units' "$home/agent.log" || fail "into.tmx was not read whole"

# The units table has the keyboard: the first row (Ctrl+Home moves there without selecting; a
# step down and back up selects it), and the two below it.
activate "$fromWindow"
xdotool key --delay 80 ctrl+Home Down Up shift+Down shift+Down ctrl+c
has_units() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx 'application/x-org.tarvel.tu'; }
wait_for has_units || fail "Ctrl+C put no units on the clipboard"
xclip -o -selection clipboard -t text/plain >"$home/copied.txt" 2>/dev/null || fail "the clipboard offers no text"

activate "$intoWindow"
xdotool key --delay 80 ctrl+Home Down Up ctrl+v ctrl+s
wait_for grep -q 'saved .*into.tmx' "$home/agent.log" || fail "Ctrl+S did not save into.tmx"
xdotool key --delay 80 ctrl+shift+c
wait_for sh -c 'xclip -o -selection clipboard -t text/plain 2>/dev/null | head -n 1 | grep -qx "EN	DE"' ||
  fail "Ctrl+Shift+C put no source and target text on the clipboard"
xclip -o -selection clipboard -t text/plain >"$home/texts.txt" 2>/dev/null

python3 - "$corpus/real/real-multi-20k.tmx" "$corpus/real/en-de.tmx" "$docs/into.tmx" "$home/copied.txt" \
  "$home/texts.txt" <<'PY' || fail "the clipboard or the saved file is not what was copied and pasted"
import sys, xml.etree.ElementTree as ET
lang = "{http://www.w3.org/XML/1998/namespace}lang"

def units(path):
    return [{tuv.get(lang): "".join(tuv.find("seg").itertext()) for tuv in tu.findall("tuv")}
            for tu in ET.parse(path).getroot().find("body").findall("tu")]

def unescape(cell):
    out, i = [], 0
    while i < len(cell):
        if cell[i] == "\\" and i + 1 < len(cell) and cell[i + 1] in "tnr\\":
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}[cell[i + 1]])
            i += 2
        else:
            out.append(cell[i])
            i += 1
    return "".join(out)

copied, original, saved = units(sys.argv[1])[:3], units(sys.argv[2]), units(sys.argv[3])
faults = []
if len(saved) != len(original) + 3:
    faults.append(f"{len(saved)} units saved, not {len(original) + 3}")
if saved[1:4] != copied:
    faults.append(f"the pasted units are {saved[1:4]}, not {copied}")
if saved[0] != original[0] or saved[4:6] != original[1:3]:
    faults.append("the units around the pasted ones changed")

# Codes are upper case there; each text without blanks at either end.
rows = [line.split("\t") for line in open(sys.argv[4], encoding="utf-8").read().split("\n")]
codes = [code.lower() for code in rows[0]]
if sorted(codes) != sorted({code.lower() for unit in copied for code in unit}) or len(rows) != 4:
    faults.append(f"the copied text has the codes {codes} and {len(rows)} rows")
else:
    for unit, row in zip(copied, rows[1:]):
        texts = {code.lower(): text for code, text in unit.items()}
        if [unescape(c) for c in row] != [texts.get(code, "").strip(" \t") for code in codes]:
            faults.append(f"the copied row {row} is not the unit {unit}")

texts = [line.split("\t") for line in open(sys.argv[5], encoding="utf-8").read().split("\n")]
expected = [["EN", "DE"]] + [[unit.get("en", ""), unit.get("de", "")] for unit in copied]
if [[unescape(c) for c in row] for row in texts] != expected:
    faults.append(f"the source and target text is {texts}, not {expected}")
print("\n".join(faults), file=sys.stderr)
sys.exit(1 if faults else 0)
PY

kill -TERM "$pid"
wait "$pid" || true
pid=
echo "copy_paste: three units went from one memory to another through the clipboard, saved and read back"
