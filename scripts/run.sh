#!/usr/bin/env bash
# Starts Quilo. Without a display it runs on a virtual X display, saves a
# screenshot of the window and keeps running until Ctrl+C.
set -euo pipefail
program=${1:-build/quilo}

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

shotdir="$(pwd)/screenshots"
mkdir -p "$shotdir"
shot="$shotdir/quilo-main-window.png"

# Pick a free display number; -nolisten tcp keeps the X server off the network.
num=99
while [ -e "/tmp/.X${num}-lock" ] || [ -e "/tmp/.X11-unix/X${num}" ]; do num=$((num + 1)); done
Xvfb ":$num" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    kill "${app_pid:-}" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
export DISPLAY=":$num"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$program" &
app_pid=$!
for _ in $(seq 100); do
    xdotool search --name '^QUILO$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
if import -window root "$shot" 2>/dev/null; then
    echo "No display found: Quilo runs on virtual display $DISPLAY; screenshot saved to $shot (Ctrl+C ends it)."
else
    echo "No display found: Quilo runs on virtual display $DISPLAY (Ctrl+C ends it)."
fi
wait "$app_pid"
