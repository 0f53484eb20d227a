#!/usr/bin/env bash
# How long the look-up agent's main thread keeps its event loop waiting while it loads a TMX file
# as its file group, with its panel open: the agent's own load probe (a 10 ms timer from the
# start of the load until its search is prepared) prints the longest wait, in a fresh X session
# and a fresh home. Run on a Release build; RUNS loads, one line each:
#     bench/agent_load_wait.sh FILE [BUILD_DIR] [RUNS]
set -euo pipefail
file=$(realpath "$1")
build=$(realpath "${2:-build}")
runs=${3:-1}
here=$(dirname "$(realpath "$0")")

one_load() {
  home=$(mktemp -d)
  trap 'kill "$agent" 2>/dev/null || true; wait "$agent" 2>/dev/null || true; rm -rf "$home"' RETURN
  mkdir -p "$home/config/Tarvel"
  cat >"$home/config/Tarvel/Tarvel.json" <<EOF
{"tmxFileGroups": [{"name": "Bench", "tmxFiles": [{"path": "$file", "displayName": "$(basename "$file")"}]}],
 "currentTMXFileGroupTag": 0, "openTMXPanelOnLaunch": true, "warnForMissingAccessibilityAPI": false}
EOF
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    QT_LOGGING_RULES="tarvel.agent.debug=true" "$build/bin/tarvel" >"$home/agent.log" 2>&1 &
  agent=$!
  until grep -q 'load of .* units ended' "$home/agent.log"; do
    kill -0 "$agent" 2>/dev/null || { cat "$home/agent.log" >&2; return 1; }
    sleep 0.2
  done
  grep -o 'load of .*' "$home/agent.log"
}

export -f one_load
for _ in $(seq "$runs"); do
  file="$file" build="$build" "$here/../tests/desktop/xvfb-session.sh" bash -c one_load
done
