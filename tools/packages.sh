# Debian packages the build needs; sourced by tools/setup and tools/run-tests.
QUIBOLT_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config juce-modules-source ccache)
QUIBOLT_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth x11-utils fonts-dejavu-core python3 libxtst-dev)
# The Windows cross-build (tools/build-windows, tools/build-mingw-deps): the MinGW-w64 compilers
# with posix threads, zlib for MinGW, googletest's source, dpkg-dev for apt-get source, zip.
QUIBOLT_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev zip)
# The Windows test run: Wine's 64-bit loader, under the same virtual display as the Linux tests.
QUIBOLT_WINE_PACKAGES=(wine64 xvfb xauth x11-utils)

quibolt_install_packages()
{
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

quibolt_ccache_env()
{
    export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros
}
