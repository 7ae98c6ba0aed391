#!/usr/bin/env bash
# Starts the built standalone program on the current display with a temporary HOME, waits for
# its window and checks its size: the editor's 705 x 354 inside JUCE's own frame (a 26-pixel
# title bar and a 1-pixel border), 707 x 382 in all. Ends the program by its process id.
# Exits 77 (skipped) without a display.
set -euo pipefail
program="$1"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }

# Hold the display alone while the window shows, as the UI tests do (UiTest::DisplayLock).
exec 9>"/tmp/quibolt-display-${DISPLAY//\//_}.lock"
flock 9

home="$(mktemp -d /tmp/quibolt-standalone-home-XXXXXX)"
pid=""
cleanup()
{
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

HOME="$home" XDG_CONFIG_HOME= XDG_DOCUMENTS_DIR= XDG_DATA_HOME= "$program" >"$home/output.log" 2>&1 &
pid=$!

# The program's own top-level window: named after it and carrying its process id.
window=""
for _ in $(seq 1 150); do
    for w in $(xwininfo -root -tree | awk '/"Quibolt": \(/ { print $1 }'); do
        if xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$"; then
            window="$w"
        fi
    done
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early:"; cat "$home/output.log"; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared"; exit 1; }

# Give the window a moment to take the editor's size.
sleep 0.5
width="$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
height="$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')"
echo "window $window: $width x $height"
[ "$width" = 707 ] && [ "$height" = 382 ] || { echo "expected 707 x 382 (705 x 354 and the frame)"; exit 1; }
