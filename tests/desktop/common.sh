# Sourced by each desktop test script: a home of its own for the programs it starts, those
# processes ended when the script ends, and polling. Failures are prefixed with the script's
# name and followed by its logs (the *.log files in the home).
home=$(mktemp -d)
pids=() # what the script started to stay beside the program: window manager, other programs
pid=    # the program, while the script has not waited for its end itself
end_started() {
  for p in "${pids[@]}" $pid; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}" $pid; do wait "$p" 2>/dev/null || true; done # the program writes its settings as it ends
  rm -rf "$home" || true
}
trap end_started EXIT

fail() {
  echo "$(basename "$0" .sh): $*" >&2
  cat "$home"/*.log >&2 2>/dev/null || true
  exit 1
}

# Runs the command until it succeeds, for up to 10 s.
wait_for() {
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

start_window_manager() {
  openbox --sm-disable >"$home/openbox.out" 2>&1 &
  pids+=($!)
}

# Starts the program ($tarvel) in the script's home with the editor's log on, and waits until
# its session-bus service answers, so that `tarvel FILE` hands files over to it.
start_agent_for_documents() {
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_LOGGING_RULES="tarvel.editor.debug=true"
  "$tarvel" >"$home/agent.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.tarvel.Tarvel 2>/dev/null | grep -q 'boolean true' && return 0
    sleep 0.1
  done
}
