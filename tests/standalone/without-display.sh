#!/usr/bin/env bash
# Runs the standalone program, or the set-up's last step, as a shell without a display does
# (an SSH shell, a container), in a home folder of its own, and checks that it ends
# cleanly with a clear message.
#   without-display.sh program <standalone program>
#   without-display.sh setup <tools/setup> <artefacts folder with VST3/ and Standalone/>
set -uo pipefail

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir "$home"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY XDG_CONFIG_HOME XDG_DATA_HOME XDG_DOCUMENTS_DIR
export HOME="$home"

fail() { echo "FAIL: $*"; echo "--- output:"; cat "$work/out" "$work/err" 2>/dev/null; exit 1; }

# Without DISPLAY the program, like JUCE, opens display :0; where a server answers there,
# this machine cannot show what happens without one.
if [ -e /tmp/.X11-unix/X0 ]; then
    echo "an X server serves display :0 here: skipped"
    exit 77
fi

case "${1:-}" in
    program)
        timeout 60 "$2" >"$work/out" 2>"$work/err"
        status=$?
        [ "$status" -eq 69 ] || fail "exit code $status, expected 69 (no display)"
        [ "$(wc -l <"$work/err")" -eq 1 ] || fail "expected one line of error"
        grep -q "no display" "$work/err" || fail "the error does not say that there is no display"
        [ ! -s "$work/out" ] || fail "unexpected output"
        [ -z "$(ls -A "$home")" ] || fail "the program wrote into the home folder: $(ls -A "$home")"
        ;;
    setup)
        QUIBOLT_SETUP_ARTEFACTS="$3" timeout 120 bash "$2" >"$work/out" 2>"$work/err"
        status=$?
        [ "$status" -eq 0 ] || fail "exit code $status, expected 0"
        bundle="$home/.vst3/Quibolt.vst3"
        grep -qF "Installed $bundle" "$work/out" || fail "no word of the installed VST3"
        grep -q "start it from a desktop session" "$work/out" || fail "no word of how to start the program"
        grep -qF "$(cd "$3" && pwd)/Standalone/Quibolt" "$work/out" || fail "the program's path is missing"
        cmp -s "$bundle/Contents/x86_64-linux/Quibolt.so" "$3/VST3/Quibolt.vst3/Contents/x86_64-linux/Quibolt.so" \
            || fail "the installed VST3 is not the built one"
        ;;
    *)
        echo "usage: $0 program <standalone> | setup <tools/setup> <artefacts folder>"
        exit 2
        ;;
esac
echo "ok"
