#!/usr/bin/env bash
# Other programs hand the running agent texts over the session bus: `tarvel --lookup TEXT`,
# `tarvel --lookup -` reading standard input, a call with far more text than a term (made by
# the helper given second), and a second `tarvel` only brings the panel forward. Without a bus
# the agent runs alone and says so. Run inside xvfb-session.sh; it starts a session bus of its
# own.
set -euo pipefail
tarvel=$1
bus_lookup=$2

if [ -z "${TARVEL_IN_BUS:-}" ]; then
  TARVEL_IN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/common.sh"

run() { # in the background: the process id is the program's own
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_LOGGING_RULES="tarvel.agent.debug=true" exec \
    "$tarvel" "$@"
}


run >"$home/agent.log" 2>&1 &
pid=$!
wait_for grep -q -- 'loading 1 TMX files' "$home/agent.log" || fail "the agent did not start"
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.tarvel.Tarvel 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done

timeout 10 "$tarvel" --lookup file >"$home/second.log" 2>&1 || fail "tarvel --lookup did not hand the text over"
wait_for grep -q -- 'look-up "file" in mode 0 gave [1-9]' "$home/agent.log" || fail "the running agent did not look \"file\" up"
echo "Datei" | timeout 10 "$tarvel" --lookup - >>"$home/second.log" 2>&1 || fail "tarvel --lookup - failed"
wait_for grep -q -- 'look-up "Datei"' "$home/agent.log" || fail "the text from standard input was not looked up"
# 50 MB of text: the beginning is looked up, and the agent goes on answering the bus.
timeout 60 "$bus_lookup" 25000000 >>"$home/second.log" 2>&1 || fail "the agent did not take a call with 50 MB of text"
gdbus call --session --dest org.tarvel.Tarvel --object-path / --method org.freedesktop.DBus.Peer.Ping --timeout 5 \
  >/dev/null || fail "the agent stopped answering after a call with 50 MB of text"
wait_for grep -q -- 'look-up "file name open' "$home/agent.log" || fail "the 50 MB text was not looked up"
term=$(grep -o -- 'look-up "file name open[^"]*"' "$home/agent.log" | tail -n 1)
[ "${#term}" -le 4200 ] || fail "the whole 50 MB text was looked up (${#term} characters logged)"
timeout 10 "$tarvel" >>"$home/second.log" 2>&1 || fail "a second start did not hand over to the running agent"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the agent ended with status $status"

DBUS_SESSION_BUS_ADDRESS=disabled: run --lookup file >"$home/alone.log" 2>&1 &
pid=$!
wait_for grep -q -- 'no session bus' "$home/alone.log" || fail "without a bus the agent did not say it runs alone"
wait_for grep -q -- 'look-up "file" in mode 0 gave [1-9]' "$home/alone.log" || fail "without a bus --lookup did not look up"
kill -TERM "$pid"
wait "$pid" || true
pid=
echo "service_lookup: texts were handed over the bus; without one the agent ran alone"
