# Cross-build for 64-bit Windows with Debian's MinGW-w64 (the posix-thread compilers of
# g++-mingw-w64-x86-64-posix). tools/build-windows and tools/run-tests use it as
#     cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUIBOLT_MINGW_PREFIX=<deps>
# where <deps> is the folder tools/build-mingw-deps installed libpng, libjpeg and googletest into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUIBOLT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${QUIBOLT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIBOLT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${QUIBOLT_MINGW_TRIPLET}-windres)

# The prefix travels into try_compile projects and the dependency builds through the environment.
if(NOT QUIBOLT_MINGW_PREFIX AND DEFINED ENV{QUIBOLT_MINGW_PREFIX})
    set(QUIBOLT_MINGW_PREFIX "$ENV{QUIBOLT_MINGW_PREFIX}")
endif()
set(QUIBOLT_MINGW_PREFIX "${QUIBOLT_MINGW_PREFIX}" CACHE PATH "Where the MinGW builds of libpng, libjpeg and googletest are installed")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUIBOLT_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${QUIBOLT_MINGW_TRIPLET})
if(QUIBOLT_MINGW_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${QUIBOLT_MINGW_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's JUCE is architecture-independent source; its config sits in the build machine's
# multiarch folder, which a search rooted in the MinGW folders does not reach. Its juceaide
# is a Linux program, which is what a cross-build runs on the build machine.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE package config")

# JUCE's larger files need more sections than the default COFF object holds.
set(CMAKE_C_FLAGS_INIT   "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")

# libstdc++, libgcc and winpthread go into each binary: the DLL and the programs import
# system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Static libraries before import libraries (zlib ships both).
set(ZLIB_USE_STATIC_LIBS ON)

# Release binaries carry no symbol tables.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT    "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
