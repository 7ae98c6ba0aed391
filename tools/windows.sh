# The Windows cross-build's shared steps; sourced by tools/build-windows and tools/run-tests
# after tools/packages.sh.

# Installs the packages, builds the MinGW dependencies (once; they are cached) and configures
# a Release cross-build in the folder given, with the further CMake arguments given.
quibolt_windows_configure()
{
    local folder="$1"
    shift
    quibolt_install_packages "${QUIBOLT_BUILD_PACKAGES[@]}" "${QUIBOLT_WINDOWS_PACKAGES[@]}"
    local prefix
    prefix="$(QUIBOLT_JOBS="$jobs" tools/build-mingw-deps | tail -n 1)"
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DQUIBOLT_MINGW_PREFIX="$prefix" \
          -DQUIBOLT_BUILD_BENCH=OFF -DQUIBOLT_BUILD_TOOLS=OFF "$@"
}

# Checks a built Windows binary: it imports system DLLs only (the C++ runtime, libgcc and
# winpthread are linked in), and a VST3 module exports the three entry points a host calls.
quibolt_check_windows_binary()
{
    local binary="$1" kind="$2" dump
    dump="$(x86_64-w64-mingw32-objdump -p "$binary")"
    local imports
    imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$dump")"
    local system='^(advapi32|comctl32|comdlg32|crypt32|d2d1|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|opengl32|rpcrt4|setupapi|shell32|shlwapi|user32|uxtheme|version|wininet|winmm|ws2_32|wsock32)\.dll$'
    local foreign
    foreign="$(grep -viE "$system" <<<"$imports" || true)"
    if [ -z "$imports" ] || [ -n "$foreign" ]; then
        echo "$binary imports DLLs that are not part of Windows: ${foreign:-(no import table)}" >&2
        return 1
    fi
    if [ "$kind" = vst3 ]; then
        local exports
        exports="$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^\s*\[ *[0-9]*\] //p')"
        for entry in GetPluginFactory InitDll ExitDll; do
            if ! grep -qx "$entry" <<<"$exports"; then
                echo "$binary does not export $entry" >&2
                return 1
            fi
        done
    fi
    echo "$binary: imports $(tr '\n' ' ' <<<"$imports")"
}
