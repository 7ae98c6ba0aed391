#!/usr/bin/env bash
# Starts the built standalone program on the current display with a temporary HOME, waits for
# its window and checks its size: the editor's 705 x 354 inside JUCE's own frame (a 26-pixel
# title bar and a 1-pixel border), 707 x 382 in all. Ends the program by its process id.
# Exits 77 (skipped) without a display.
#
#     window-size.sh PROGRAM [LAUNCHER]
#
# With a launcher (tools/wine-run for the Windows program), the program runs through it, and
# its user folders lie in the temporary home through QUIBOLT_TEST_HOME, as a Windows path.
set -euo pipefail
program="$1"
launcher="${2:-}"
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

if [ -n "$launcher" ]; then
    # Wine's drive Z: is the root of the Unix file system.
    QUIBOLT_TEST_HOME="Z:${home//\//\\}" "$launcher" "$program" >"$home/output.log" 2>&1 &
else
    HOME="$home" XDG_CONFIG_HOME= XDG_DOCUMENTS_DIR= XDG_DATA_HOME= "$program" >"$home/output.log" 2>&1 &
fi
pid=$!

# The program's own top-level window: named after it, carrying its process id and shown.
# (Under Wine a window of that name comes and goes before it.)
window=""
info=""
for _ in $(seq 1 150); do
    for w in $(xwininfo -root -tree | awk '/"Quibolt": \(/ { print $1 }'); do
        if xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" \
           && xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable"; then
            window="$w"
        fi
    done
    if [ -n "$window" ]; then
        # Give the window a moment to take the editor's size.
        sleep 0.5
        info="$(xwininfo -id "$window" 2>/dev/null)" && break
        window=""
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early:"; cat "$home/output.log"; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared"; exit 1; }

width="$(awk '/Width:/ { print $2 }' <<<"$info")"
height="$(awk '/Height:/ { print $2 }' <<<"$info")"
echo "window $window: $width x $height"
[ "$width" = 707 ] && [ "$height" = 382 ] || { echo "expected 707 x 382 (705 x 354 and the frame)"; exit 1; }
