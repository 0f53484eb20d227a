#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarvel need.
# Quick when everything is present: it asks dpkg first and touches apt only for what is missing.
#
#     scripts/setup.sh [--fuzz]
#
# --fuzz also installs what the fuzz targets of fuzz/ need (clang with libFuzzer and the
# sanitizer runtimes).
set -euo pipefail

fuzz=false
for arg in "$@"; do
  case "$arg" in
    --fuzz) fuzz=true ;;
    *) echo "usage: scripts/setup.sh [--fuzz]" >&2; exit 2 ;;
  esac
done

packages=(
  # build
  g++ cmake ninja-build make pkg-config
  qt6-base-dev libicu-dev libexpat1-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-res0-dev x11proto-dev
  libbenchmark-dev
  # the desktop's registry of applications by MIME type (GIO)
  libglib2.0-dev shared-mime-info
  # benchmarks: the text search that the look-up times are set beside
  ripgrep
  # running: a font for Qt to draw with, the X11 and offscreen platform plug-ins
  fonts-dejavu-core qt6-qpa-plugins
  # desktop tests: a virtual X server, a window manager, a tray host, D-Bus and input tools
  xvfb xauth openbox trayer xdotool xclip dbus
  # and for screenshots of the translucent panel: a compositor and a capture tool
  xcompmgr imagemagick
  # and two small programs of other names to switch between
  x11-utils x11-apps
)
if $fuzz; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install (a desktop's updater, a second build) may hold the package manager's locks:
# wait for it rather than fail. dpkg's lock is waited for by apt itself; the lists lock of an
# update is not, so the update is tried again while it is busy.
wait_lock=(-o DPkg::Lock::Timeout=900)
for attempt in $(seq 1 180); do
  if errors=$("${sudo[@]}" apt-get "${wait_lock[@]}" update -qq 2>&1 >/dev/null); then
    break
  fi
  if [[ "$errors" != *"Could not get lock"* ]] || [ "$attempt" -eq 180 ]; then
    echo "$errors" >&2
    exit 1
  fi
  echo "setup: another install holds the package lists; trying again in 5 s" >&2
  sleep 5
done
"${sudo[@]}" apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
