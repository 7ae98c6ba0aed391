#!/usr/bin/env bash
# Builds tools/init-patches/MakeInitPatches.cpp against juce_core and writes the three
# embedded init patches into resources/patches.
set -euo pipefail
cd "$(dirname "$0")/.."

modules=/usr/share/juce/modules
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

sources=(tools/init-patches/MakeInitPatches.cpp "$modules/juce_core/juce_core.cpp")
defines=(-DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_STANDALONE_APPLICATION=1 -DJUCE_USE_CURL=0 -DNDEBUG=1)
if [[ -f core/ScoreTokens.cpp ]]; then
    sources+=(core/ScoreTokens.cpp)
    defines+=(-DQUIBOLT_HAVE_SCORE_TOKENS=1)
fi

g++ -std=c++17 -O1 "${defines[@]}" -I"$modules" -Icore "${sources[@]}" -o "$out/make-init-patches" -lpthread -ldl -lz
"$out/make-init-patches" resources/patches
