# Debian packages the build needs; sourced by tools/setup and tools/run-tests.
QUIBOLT_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config juce-modules-source ccache)
QUIBOLT_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth x11-utils fonts-dejavu-core python3 libxtst-dev)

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
